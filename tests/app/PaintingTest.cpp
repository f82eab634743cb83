/*
 * Checks how the network-error sheet and its brand-mark canvas paint, and how the sheet behaves
 * around its parent and its button. Painting is tested by handing the paint methods a Graphics
 * over an in-memory image and reading the pixels back; one test also grabs the real widget. Each
 * sheet is built on an open parent window, whose geometry it records at construction.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QImage>
#include <QWidget>
#include <filesystem>

#include "app/GameWindow.h"
#include "app/LogoBugCanvas.h"
#include "app/NetworkErrorWindow.h"
#include "app/Pictures.h"
#include "platform/framework/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Window.h"
#include "tests/app/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A sheet whose parent geometry the test can read.
class ProbeSheet : public NetworkErrorWindow {
 public:
  int64_t ParentTop() const { return parentTop; }
  int64_t ParentLeft() const { return parentLeft; }
  int64_t ParentWidth() const { return parentWidth; }
  int64_t ParentHeight() const { return parentHeight; }

 private:
  friend class Window;
  explicit ProbeSheet(Window* parent) : NetworkErrorWindow(parent) {}
};

QImage Filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// Compares each channel on its own and ignores alpha. The tolerance leaves room for the blending
// that scaling a picture brings.
bool Near(QColor a, QColor b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The sheet is given only a raw pointer to this window, so the caller holds on to the result for
// as long as the sheet is in use.
std::shared_ptr<GameWindow> OpenParent() {
  auto parent = Window::New<GameWindow>();
  parent->Show();
  return parent;
}

using Sheets = ShellTest;

TEST_F(Sheets, SheetFillsItsWholeAreaWithItsBackColourWhateverTheAreas) {
  auto parent = OpenParent();
  auto sheet = Window::New<NetworkErrorWindow>(parent.get());
  EXPECT_EQ(sheet->BackColor(), 0xFFFFFFu);
  // Red differs from the sheet's white, so any pixel the sheet fails to paint shows up.
  QImage image = Filled(410, 140, Qt::red);
  {
    Graphics g(image);
    // The area passed covers a small corner only, yet every pixel is checked: the fill must not be
    // limited to it.
    sheet->PaintContent(g, {Rect{5, 5, 10, 10}});
  }
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;

  // On screen: white around the controls, the brand mark in its canvas.
  sheet->Refresh();
  QImage shown = sheet->NativeWidget()->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  QWidget* content = sheet->LogoBugCanvas1()->NativeWidget();
  // A grab on a high-density screen has more pixels than the widget has units, so widget positions
  // are multiplied by the ratio.
  QPoint disc = content->mapTo(sheet->NativeWidget(), QPoint(47, 49)) * shown.devicePixelRatio();
  QPoint margin = content->mapTo(sheet->NativeWidget(), QPoint(-30, 5)) * shown.devicePixelRatio();
  EXPECT_EQ(shown.pixelColor(margin), QColor(Qt::white));
  QColor mark = shown.pixelColor(disc);
  EXPECT_GT(mark.blue(), mark.red()) << mark.name().toStdString();
}

TEST_F(Sheets, SheetRecordsItsParentsGeometryWhenConstructed) {
  auto parent = OpenParent();
  parent->SetTop(100);
  parent->SetLeft(200);
  parent->SetWidth(598);
  parent->SetHeight(462);
  auto sheet = Window::New<ProbeSheet>(parent.get());
  EXPECT_EQ(sheet->ParentTop(), parent->Top());
  EXPECT_EQ(sheet->ParentLeft(), parent->Left());
  EXPECT_EQ(sheet->ParentWidth(), 598);
  EXPECT_EQ(sheet->ParentHeight(), 462);
  // The sheet keeps the values from its construction, so a later resize of the parent must leave
  // them alone.
  parent->SetHeight(300);
  EXPECT_EQ(sheet->ParentHeight(), 462);
}

TEST_F(Sheets, SheetWithoutParentRaisesAndShowsNothing) {
  EXPECT_THROW(Window::New<NetworkErrorWindow>(nullptr), NilObjectException);
  // The failed construction must not leave a half-built sheet in the list of open windows.
  EXPECT_TRUE(Window::OpenWindows().empty());
}

TEST_F(Sheets, TryAgainWithoutHandlerOnlyCloses) {
  auto parent = OpenParent();
  auto sheet = Window::New<NetworkErrorWindow>(parent.get());
  sheet->TryAgainButton()->Push();
  EXPECT_FALSE(sheet->IsOpen());
  EXPECT_TRUE(LogLines("Loading URL").empty());
  EXPECT_TRUE(parent->IsOpen());
}

TEST_F(Sheets, ReturnActsAsTryAgain) {
  auto parent = OpenParent();
  auto sheet = Window::New<NetworkErrorWindow>(parent.get());
  int dismissed = 0;
  sheet->DialogDismissed.AddHandler([&](NetworkErrorWindow& s, PushButton& button) {
    EXPECT_EQ(&s, sheet.get());
    EXPECT_EQ(&button, s.TryAgainButton());
    ++dismissed;
  });
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Sent to the sheet and not to the button, so the key has to reach Try Again as the default
  // button.
  QCoreApplication::sendEvent(sheet->NativeWidget(), &press);
  Spin(50);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(sheet->IsOpen());
}

TEST_F(Sheets, BrandMarkIsDrawnScaledToTheWholeCanvas) {
  auto parent = OpenParent();
  auto sheet = Window::New<NetworkErrorWindow>(parent.get());
  LogoBugCanvas* canvas = sheet->LogoBugCanvas1();
  EXPECT_EQ(canvas->Backdrop(), qlxbug());
  ASSERT_NE(qlxbug(), nullptr);
  EXPECT_EQ(qlxbug()->Width(), 100);
  EXPECT_EQ(qlxbug()->Height(), 100);

  // Points of the 100 x 100 mark: the disc inside the ring, the spark, a
  // transparent corner.
  const QColor spark(0xF6, 0xB9, 0x3B);
  for (int size : {100, 75}) {
    SCOPED_TRACE(size);
    canvas->SetWidth(size);
    canvas->SetHeight(size);
    QImage image = Filled(size, size, Qt::white);
    {
      Graphics g(image);
      // Again an area of one pixel, while the mark must cover the whole canvas.
      canvas->Event_Paint(g, {Rect{0, 0, 1, 1}});
    }
    // Maps points of the 100-unit mark to the canvas. At 75 the scale is 0.75, so the disc point
    // 47, 49 becomes 35, 36 and the spark point 73, 25 becomes 54, 18.
    double s = size / 100.0;
    QColor disc = image.pixelColor(int(47 * s), int(49 * s));
    EXPECT_GT(disc.blue(), disc.red() + 40) << disc.name().toStdString();
    EXPECT_TRUE(Near(image.pixelColor(int(73 * s), int(25 * s)), spark));
    // The mark's corners are transparent, so the white put there beforehand must still show.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(size - 2, size - 2), QColor(Qt::white));
  }
}

}  // namespace
