/*
 * Draws and measures NSString text through Qt. The drawing methods turn their geometry into a
 * rectangle and layout flags and share DrawText, which paints on the current Graphics. The
 * measuring methods work from font metrics alone and need no Graphics. Both sides use the
 * application's default font; without a GUI application drawing does nothing and measuring answers
 * zeros.
 */
#include "platform/appkit/StringDrawing.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include "platform/appkit/RuntimeClasses.h"
#include "platform/framework/Graphics.h"
#include "platform/objc/Messaging.h"

namespace AppKit {

namespace {

// Cocoa's geometry, laid out as GNUstep's NSPoint, NSSize and NSRect.
struct Point {
  // These structures are passed by value in messages, so changing a field's type or order would
  // make the methods read wrong arguments.
  double x, y;
};
struct Size {
  double width, height;
};
struct Rectangle {
  Point origin;
  Size size;
};

// Of the options word only this bit is read: lay the text out in lines
// within the rectangle's width.
constexpr objc::NSInteger kLinesWithinWidth = 1;

// Qt ends the process when text is measured without a GUI application.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QString TextOf(id self) { return QString::fromStdString(objc::Utf8Of(self)); }

void DrawText(id self, const QRectF& area, int flags, bool clip) {
  if (!HaveGuiApplication()) return;
  Graphics* graphics = Graphics::Current();
  if (!graphics) return;
  QPainter& painter = graphics->Painter();
  // The painter belongs to the Graphics, so font, pen and clip are put back by restore()
  // afterwards.
  painter.save();
  // Intersecting keeps a clip that is already set; replacing it could let text spill outside.
  if (clip) painter.setClipRect(area, Qt::IntersectClip);
  painter.setFont(QGuiApplication::font());
  // This QColor constructor ignores the alpha byte, so the text is drawn opaque.
  painter.setPen(QColor(QRgb(graphics->ForeColor())));
  painter.drawText(area, flags | Qt::AlignLeft | Qt::AlignTop, TextOf(self));
  painter.restore();
}

constexpr double kUnbounded = 1e7;  // far beyond any screen, still exact in Qt's fixed point

void DrawAtPoint(id self, SEL, Point point, id) {
  // The point is the text's top left corner. With no wrapping flag, only line breaks in the text
  // itself start a new line.
  DrawText(self, QRectF(point.x, point.y, kUnbounded, kUnbounded), Qt::TextDontClip, false);
}

void DrawInRect(id self, SEL, Rectangle rect, id) {
  QRectF area(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  DrawText(self, area, Qt::TextWordWrap, true);
}

void DrawWithRect(id self, SEL, Rectangle rect, objc::NSInteger options, id) {
  QRectF area(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  // Options 1 and 3 have the bit set and wrap; 0 and 2 give a single line, in which Qt treats line
  // breaks as spaces.
  DrawText(self, area, (options & kLinesWithinWidth) ? Qt::TextWordWrap : Qt::TextSingleLine, true);
}

Size SizeWithAttributes(id self, SEL, id) {
  if (!HaveGuiApplication()) return Size{0, 0};
  QFontMetricsF metrics(QGuiApplication::font());
  // The height is the font's line height whatever the text, so an empty string measures 0 wide but
  // not 0 high.
  return Size{metrics.horizontalAdvance(TextOf(self)), metrics.height()};
}

Rectangle BoundingRect(id self, SEL, Size size, objc::NSInteger options, id) {
  if (!HaveGuiApplication()) return Rectangle{{0, 0}, {0, 0}};
  QFontMetricsF metrics(QGuiApplication::font());
  QString text = TextOf(self);
  if (!(options & kLinesWithinWidth)) {
    return Rectangle{{0, 0}, {metrics.horizontalAdvance(text), metrics.height()}};
  }
  // A width of zero or less means no limit. The given height is not read, so the answer may be
  // taller than it.
  double width = size.width > 0 ? size.width : kUnbounded;
  QRectF laid = metrics.boundingRect(QRectF(0, 0, width, kUnbounded), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                     text);
  return Rectangle{{0, 0}, {laid.width(), laid.height()}};
}

template <class F>
void Add(Class cls, const char* selector, F fn, const char* types) {
  detail::AddInstanceMethod(cls, selector, reinterpret_cast<objc::IMP>(fn), types);
}

}  // namespace

void RegisterStringDrawing() {
  Class string = detail::LookUpClass("NSString");
  if (!string) return;
  // Added to NSString, so every concrete string class of GNUstep has them.
  Add(string, "drawAtPoint:withAttributes:", &DrawAtPoint, "v40@0:8{_NSPoint=dd}16@32");
  // The numbers are the argument frame's size and offsets: self at 0, the selector at 8, the
  // 32-byte rectangle at 16, the attributes at 48, 56 bytes in all.
  Add(string, "drawInRect:withAttributes:", &DrawInRect, "v56@0:8{_NSRect={_NSPoint=dd}{_NSSize=dd}}16@48");
  Add(string, "drawWithRect:options:attributes:", &DrawWithRect,
      "v64@0:8{_NSRect={_NSPoint=dd}{_NSSize=dd}}16q48@56");
  Add(string, "sizeWithAttributes:", &SizeWithAttributes, "{_NSSize=dd}24@0:8@16");
  Add(string, "boundingRectWithSize:options:attributes:", &BoundingRect,
      "{_NSRect={_NSPoint=dd}{_NSSize=dd}}48@0:8{_NSSize=dd}16q32@40");
}

}  // namespace AppKit
