// Painting through Graphics into images and widgets, pictures from the
// bundle with their @2x variants, and pictures that did not load.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include "FrameworkTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Picture.h"
#include "platform/framework/Window.h"

namespace {

// Solid colours serve as markers here: the tests draw through Graphics, Picture and the window's
// paint events into images, then read single pixels to see which source, scale or layer ended up
// there. Direct drawing goes into a white image from Blank, while whole windows are grabbed into
// one. The bundle folder and the application icon are settings that outlast a test, so the tests
// that change them put them back at the end.
QImage Blank(int w, int h, double dpr = 1.0) {
  // Width and height are logical units: Blank(10, 10, 2.0) holds 20 x 20 pixels, yet a painter on
  // it still works in 10 x 10.
  QImage image(int(w * dpr), int(h * dpr), QImage::Format_ARGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  return image;
}

// A picture whose left half is red and right half blue.
QImage Halves(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  // For a width of 4, columns 0 and 1 are red and columns 2 and 3 blue.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, x < w / 2 ? Qt::red : Qt::blue);
  return image;
}

TEST(PaintingTest, GraphicsFillsAndDrawsScaledPicturesIntoAnImage) {
  QImage image = Blank(60, 40);
  {
    // The inner scope ends the painting before the pixels are read.
    Graphics g(image);
    EXPECT_EQ(g.Width(), 60);
    EXPECT_EQ(g.Height(), 40);
    g.SetForeColor(0x00FF00);
    EXPECT_EQ(g.ForeColor(), 0x00FF00u);
    g.FillRect(0, 0, 10, 10);
    // The empty second image means there is no double-size variant. In the calls below the first
    // four numbers are the target rectangle and the last four the part of the source, in the
    // source's own pixels.
    Picture picture(Halves(4, 4), QImage());
    // The whole picture stretched over 40 x 20: each half becomes 20 wide.
    g.DrawPicture(picture, 20, 20, 40, 20, 0, 0, 4, 4);
    // Only the right half of the source, into 10 x 10.
    g.DrawPicture(picture, 0, 20, 10, 10, 2, 0, 2, 4);
  }
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::white));
  // The target covers x 20 to 59, so red fills 20 to 39 and blue 40 to 59; the probes at 25 and 55
  // stay well clear of the seam, where scaling might blend the two.
  EXPECT_EQ(image.pixelColor(25, 30), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(55, 30), QColor(Qt::blue));
  // Blue at the left edge shows that the source offset of 2 was used; from column 0 it would be
  // red.
  EXPECT_EQ(image.pixelColor(2, 25), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(15, 25), QColor(Qt::white));
}

TEST(PaintingTest, BundlePicturesUseTheDoubleSizeFileForHighResolution) {
  QTemporaryDir bundle;
  QDir(bundle.path()).mkpath("Resources");
  // Green for the normal file and blue for the double-size one, so a pixel's colour tells which
  // file was drawn.
  QImage normal(10, 10, QImage::Format_ARGB32);
  normal.fill(Qt::green);
  QImage twice(20, 20, QImage::Format_ARGB32);
  twice.fill(Qt::blue);
  ASSERT_TRUE(normal.save(bundle.path() + "/Resources/mark.png"));
  ASSERT_TRUE(twice.save(bundle.path() + "/Resources/mark@2x.png"));
  ASSERT_TRUE(twice.save(bundle.path() + "/Resources/lonely@2x.png"));
  Framework::SetBundleFolder(bundle.path().toStdString());

  auto mark = Picture::FromBundle("mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->Width(), 10);
  EXPECT_EQ(mark->Height(), 10);
  EXPECT_EQ(Picture::FromBundle("absent"), nullptr);
  EXPECT_EQ(Picture::FromBundle("lonely"), nullptr) << "the normal file is the picture";

  QImage low = Blank(10, 10, 1.0), high = Blank(10, 10, 2.0);
  {
    Graphics g(low);
    g.DrawPicture(*mark, 0, 0, 10, 10, 0, 0, 10, 10);
  }
  {
    Graphics g(high);
    // The image is 20 pixels wide at a ratio of 2, so the width in drawing units is 10, and the
    // same DrawPicture call serves both images.
    EXPECT_EQ(g.Width(), 10);
    g.DrawPicture(*mark, 0, 0, 10, 10, 0, 0, 10, 10);
  }
  EXPECT_EQ(low.pixelColor(5, 5), QColor(Qt::green));
  // pixelColor counts real pixels, so the middle of this image is at 10, 10, not 5, 5.
  EXPECT_EQ(high.pixelColor(10, 10), QColor(Qt::blue));

  // A file that is not a picture does not load.
  QFile junk(bundle.path() + "/Resources/junk.png");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  // Closing flushes the bytes to disk, so the load below meets the bad content and not an empty
  // file.
  junk.close();
  EXPECT_EQ(Picture::FromBundle("junk"), nullptr);
  Framework::SetBundleFolder("");
}

TEST(PaintingTest, TheApplicationIconIsReadWhenAWindowSystemFirstAsksForIt) {
  QTemporaryDir bundle;
  QDir(bundle.path()).mkpath("Resources");
  auto save = [&](const QString& name, int side, Qt::GlobalColor color) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(bundle.path() + "/Resources/" + name);
  };
  // These first versions differ in both colour and size from the ones written later. If the icon
  // were read when it is set, it would be green, with sizes 10 and 20.
  ASSERT_TRUE(save("mark.png", 10, Qt::green));
  ASSERT_TRUE(save("mark@2x.png", 20, Qt::green));
  Framework::SetBundleFolder(bundle.path().toStdString());
  Framework::SetApplicationIcon("mark");
  // What the files hold when the icon is first asked for is what it shows.
  ASSERT_TRUE(save("mark.png", 16, Qt::red));
  ASSERT_TRUE(save("mark@2x.png", 32, Qt::red));
  QIcon icon = QGuiApplication::windowIcon();
  // Both files count: the normal one gives 16 and the @2x one 32.
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
  EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().pixelColor(8, 8), QColor(Qt::red));

  Framework::SetApplicationIcon("absent");
  EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
  // The icon belongs to the whole application, so it is cleared for the tests that follow.
  QGuiApplication::setWindowIcon(QIcon());
  Framework::SetBundleFolder("");
}

TEST(PaintingTest, APictureThatDidNotLoadDrawsNothingAndLogsOnce) {
  LogCapture log;
  QImage image = Blank(20, 20);
  {
    Graphics g(image);
    // A null pointer is what FromBundle returns for a picture it cannot load, so this stands for
    // that result.
    std::shared_ptr<Picture> missing;
    EXPECT_NO_THROW(g.DrawPicture(missing, 0, 0, 20, 20, 0, 0, 10, 10));
    EXPECT_NO_THROW(g.DrawPicture(missing, 0, 0, 20, 20, 0, 0, 10, 10));
  }
  // Two draws, one line: a missing picture drawn on every repaint must not flood the log.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

// Paints a green square straight onto the window, to the right of the canvas, and keeps the areas
// it was last asked to paint. An empty list means that no paint has come yet.
class PaintedWindow : public Window {
 public:
  PaintedWindow() : Window("FrameworkTestWindow") {}
  std::vector<Rect> last_areas;

 protected:
  void Event_Paint(Graphics& g, const std::vector<Rect>& areas) override {
    last_areas = areas;
    g.SetForeColor(0x00FF00);
    g.FillRect(300, 100, 50, 50);
  }
};

TEST(PaintingTest, WindowAndCanvasPaintRenderToAnImage) {
  auto w = Window::New<PaintedWindow>();
  auto* board = w->Control<Canvas>("Board");
  QImage backdrop(20, 20, QImage::Format_ARGB32);
  backdrop.fill(Qt::yellow);
  board->SetBackdrop(std::make_shared<Picture>(backdrop, QImage()));
  int paints = 0;
  board->Paint.AddHandler([&](Canvas&, Graphics& g) {
    ++paints;
    g.SetForeColor(0xFF0000);
    // In the canvas's own coordinates. Read as window coordinates the square would cover y 50 to
    // 79, so red at 120, 100 in the grab shows that the canvas's position was added.
    g.FillRect(100, 50, 30, 30);
  });
  w->Control<ProgressBar>("Bar")->SetVisible(false);
  w->Refresh();
  QImage shot = w->ContentWidget()->grab().toImage();
  // The probes below are fixed pixel positions, so they mean something only if the grab is 400
  // wide, one pixel to each unit.
  ASSERT_EQ(shot.width(), 400);
  EXPECT_EQ(shot.pixelColor(390, 10), QColor(0x33, 0x66, 0x99)) << "back colour";
  EXPECT_EQ(shot.pixelColor(320, 120), QColor(Qt::green)) << "the window's Paint";
  EXPECT_EQ(shot.pixelColor(15, 45), QColor(Qt::yellow)) << "the canvas's backdrop";
  EXPECT_EQ(shot.pixelColor(205, 185), QColor(Qt::yellow)) << "scaled to fill the canvas";
  EXPECT_EQ(shot.pixelColor(120, 100), QColor(Qt::red)) << "the canvas's Paint over it";
  EXPECT_EQ(shot.pixelColor(215, 100), QColor(0x33, 0x66, 0x99)) << "nothing outside the canvas";
  // How often the system repaints is not fixed, so only the fact that it did is checked.
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(w->last_areas.empty());
  board->SetBackdrop(nullptr);
  shot = w->ContentWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(15, 45), QColor(0x33, 0x66, 0x99)) << "a canvas is transparent";
  w->Close();
  Pump(10);
}

TEST(PaintingTest, AProgressBarHidesWhatLiesUnderItAndFillsToItsValue) {
  auto w = Window::New<PaintedWindow>();
  auto* board = w->Control<Canvas>("Board");
  QImage backdrop(20, 20, QImage::Format_ARGB32);
  backdrop.fill(Qt::yellow);
  // Yellow lies under the whole bar, so any part the bar failed to cover would show as yellow and
  // match none of the expected roles.
  board->SetBackdrop(std::make_shared<Picture>(backdrop, QImage()));
  auto* bar = w->Control<ProgressBar>("Bar");  // 180 x 10 at 20, 170 on the board; 30 of 60
  // Expected colours come from the bar's own palette, so the test does not depend on the desktop's
  // theme.
  const QPalette& colours = bar->NativeWidget()->palette();
  struct Case {
    int64_t value;
    int x, y;
    QPalette::ColorRole role;
  };
  // At 30 of 60 the fill takes about half of the 180 units, up to roughly x 110: 60 is filled and
  // 150 is not. The points 20, 170 and 199, 179 are opposite corners of the border. At 0 even x
  // 22, just inside the border, is unfilled; at 60 the fill reaches x 197.
  for (const Case& c : {Case{30, 20, 170, QPalette::Mid}, Case{30, 199, 179, QPalette::Mid},
                        Case{30, 60, 175, QPalette::Highlight}, Case{30, 150, 175, QPalette::Base},
                        Case{0, 22, 175, QPalette::Base}, Case{60, 197, 175, QPalette::Highlight}}) {
    bar->SetValue(c.value);
    QImage shot = w->ContentWidget()->grab().toImage();
    // Compared as names: a colour read from the picture has 8-bit channels.
    EXPECT_EQ(shot.pixelColor(c.x, c.y).name(), colours.color(c.role).name())
        << "value " << c.value << " at " << c.x << ", " << c.y;
  }
  board->SetBackdrop(nullptr);
  w->Close();
  Pump(10);
}

}  // namespace
