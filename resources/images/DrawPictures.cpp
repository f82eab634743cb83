// Draws the bundle pictures: the brand mark "qlxbug" (square) and the
// wizard's logo "qlxlogo" (235 x 92), each at 1x and @2x.
// Usage: DrawPictures <output folder>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

const QColor kDeep(0x0B, 0x3C, 0x5D);
const QColor kTeal(0x17, 0x9E, 0xA6);
const QColor kSpark(0xF6, 0xB9, 0x3B);

// A four-pointed spark centred on c.
QPainterPath Spark(QPointF c, double outer, double inner) {
  QPainterPath p;
  for (int i = 0; i < 8; ++i) {
    // Even steps lie on the outer radius and odd ones on the inner, 45 degrees apart, starting
    // straight up because y grows downwards. For centre (73, 25) and radii 12 and 3.4 the path
    // starts at (73, 13), dips to about (75.4, 22.6) and reaches the next tip at (85, 25).
    double r = i % 2 ? inner : outer;
    double a = M_PI / 4 * i - M_PI / 2;
    QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    i ? p.lineTo(pt) : p.moveTo(pt);
  }
  p.closeSubpath();
  return p;
}

// The brand mark in a 100 x 100 box at the painter's origin: a disc with a
// ring-and-tail "Q" and a spark of light.
void DrawMark(QPainter& p) {
  p.save();
  QLinearGradient disc(QPointF(15, 5), QPointF(85, 95));
  disc.setColorAt(0, kTeal);
  disc.setColorAt(1, kDeep);
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QRectF(3, 3, 94, 94));

  QRadialGradient glow(QPointF(38, 32), 40);
  glow.setColorAt(0, QColor(255, 255, 255, 70));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(glow);
  p.drawEllipse(QRectF(3, 3, 94, 94));

  QPen ring(Qt::white, 11, Qt::SolidLine, Qt::RoundCap);
  p.setPen(ring);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(24, 26, 46, 46));
  // The ring's centre is (47, 49). The tail starts about 14 units from it, inside the hole, and
  // ends about 38 away, so it crosses the stroke, which covers 17.5 to 28.5.
  p.drawLine(QPointF(56, 60), QPointF(73, 77));

  // Without this the spark would get the ring's thick white outline.
  p.setPen(Qt::NoPen);
  p.setBrush(kSpark);
  p.drawPath(Spark(QPointF(73, 25), 12, 3.4));
  p.restore();
}

QImage NewImage(int w, int h, int scale) {
  QImage img(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  // Lets the drawing code use the same coordinates at each scale: the logo at scale 2 has 470 x
  // 184 pixels but is still painted as 235 x 92.
  img.setDevicePixelRatio(scale);
  return img;
}

QImage Bug(int scale) {
  QImage img = NewImage(100, 100, scale);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  DrawMark(p);
  return img;
}

// Largest pixel size at which the text fits the width.
QFont Fit(QString family, bool bold, const QString& text, double width, double max_px) {
  QFont f(family);
  f.setBold(bold);
  // The cast drops the half, so 33.5 and 33 both try 33 pixels. The last size tried is 6, and it
  // is returned even if the text is still too wide.
  for (double px = max_px; px > 6; px -= 0.5) {
    f.setPixelSize(int(px));
    if (QFontMetricsF(f).horizontalAdvance(text) <= width) break;
  }
  return f;
}

QImage Logo(int scale) {
  QImage img = NewImage(235, 92, scale);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.save();
  p.translate(4, 8);
  // Shrinks the mark to 76 units, so it spans 4 to 80 across and 8 to 84 down.
  p.scale(0.76, 0.76);
  DrawMark(p);
  p.restore();

  // The words end at 231 at most, leaving the same 4 units on the right as the mark has on the
  // left.
  const double left = 90, width = 141;
  QFont top = Fit("DejaVu Sans", true, "Quorv", width, 34);
  QFont bottom = Fit("DejaVu Sans", false, "Lumetra", width, 30);
  QPainterPath words;
  words.addText(QPointF(left, 44), top, "Quorv");
  p.fillPath(words, kDeep);
  QPainterPath sub;
  sub.addText(QPointF(left + 1, 78), bottom, "Lumetra");
  p.fillPath(sub, kTeal);
  return img;
}

bool Save(const QImage& img, const QString& path) {
  if (img.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to precede the QGuiApplication, which reads it when built; the tool then needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  // The && chain stops at the first picture that cannot be written, leaving those before it in the
  // folder.
  bool ok = Save(Bug(1), out.filePath("qlxbug.png")) && Save(Bug(2), out.filePath("qlxbug@2x.png")) &&
            Save(Logo(1), out.filePath("qlxlogo.png")) && Save(Logo(2), out.filePath("qlxlogo@2x.png"));
  return ok ? 0 : 1;
}
