// Drawing and measuring strings through the AppKit stand-in, into a
// Graphics over an image.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <cstring>
#include <string>

#include "foundation/NSDictionary.h"
#include "foundation/NSInvocation.h"
#include "foundation/NSMethodSignature.h"
#include "foundation/NSString.h"
#include "platform/appkit/AppKit.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Graphics.h"
#include "platform/objc/Messaging.h"

extern "C" {
// Declared by hand with C linkage, so the signatures must match the Objective-C runtime's. The
// returned pointer is the implementation that was replaced, which is what allows putting it back
// later.
objc::IMP class_replaceMethod(Class cls, SEL selector, objc::IMP imp, const char* types);
Class objc_getClass(const char* name);
}

namespace {

using namespace Foundation;
using objc::Send;

Ref<NSString> Text(const char* text) { return Convert<NSString>(String(text)); }

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  // QImage leaves new pixels uninitialised, so without this fill DarkArea could report leftover
  // memory as drawing.
  image.fill(Qt::white);
  return image;
}

// The smallest rectangle holding every dark pixel; empty when none is.
QRect DarkArea(const QImage& image) {
  // A default QRect is null, and uniting it with a pixel's rectangle gives just that pixel, so no
  // special first step is needed. Grey below 128 skips faint smoothed edges yet still counts pure
  // blue, whose grey value is 255 * 5 / 32, or 39.
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) area |= QRect(x, y, 1, 1);
  return area;
}

class StringDrawingTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so registration is repeated within one process and has
  // to put up with that.
  void SetUp() override { AppKit::RegisterAdditions(); }
};

TEST_F(StringDrawingTest, DrawsAtAPointAndWithinARectangle) {
  auto hello = Text("Hello");
  NSSize size = hello->BoundingSize(Nil);
  QImage image = White(300, 120);
  {
    // Draw takes no target: it finds the Graphics that is current, and constructing one makes it
    // so. The inner scope ends it before the pixels are read.
    Graphics g(image);
    hello->Draw(NSPoint{40, 30}, Nil);
  }
  QRect dark = DarkArea(image);
  ASSERT_FALSE(dark.isEmpty());
  // Near the point: the text's top-left corner is the point, y down.
  EXPECT_GE(dark.left(), 40);
  EXPECT_GE(dark.top(), 30);
  // The measured size bounds the drawing, with one pixel to spare for fractional sizes and
  // smoothing.
  EXPECT_LE(dark.right(), 40 + size.width + 1);
  EXPECT_LE(dark.bottom(), 30 + size.height + 1);
  // The gap before the first letter's ink may be 4 pixels at most, which catches text shifted to
  // the right.
  EXPECT_LE(dark.left(), 40 + 4);

  // A rectangle clips, with lines laid out in its width or on one line.
  auto text = Text("The quick brown fox jumps over the lazy dog again and again");
  // Option 1 lays lines out in the width and 0 keeps one line. The sentence is far too long for 80
  // by 30 in both modes, so each depends on clipping.
  for (int64_t options : {int64_t{0}, int64_t{1}}) {
    SCOPED_TRACE(options);
    QImage boxed = White(300, 120);
    {
      Graphics g(boxed);
      text->Draw(NSRect{{20, 20}, {80, 30}}, options, Nil);
    }
    QRect inside = DarkArea(boxed);
    ASSERT_FALSE(inside.isEmpty());
    // In QRect terms the box covers columns 20 to 99 and rows 20 to 49, and no dark pixel may lie
    // outside it.
    EXPECT_TRUE(QRect(20, 20, 80, 30).contains(inside)) << inside.x() << "," << inside.y() << " "
                                                         << inside.width() << "x" << inside.height();
  }
  QImage boxed = White(300, 120);
  {
    Graphics g(boxed);
    // Blue sits in the lowest byte, so this is pure blue, dark enough for DarkArea to see.
    g.SetForeColor(0x0000FF);
    text->Draw(NSRect{{20, 20}, {80, 60}}, Nil);
  }
  QRect inside = DarkArea(boxed);
  ASSERT_FALSE(inside.isEmpty());
  EXPECT_TRUE(QRect(20, 20, 80, 60).contains(inside));
  // The ink of a single line can't exceed one line height by half, so passing this bound takes a
  // second line.
  EXPECT_GT(inside.height(), size.height * 1.5);  // more than one line
  // In the Graphics' foreground colour.
  bool blue = false;
  // One strongly blue pixel is enough. Smoothed edges blend with the white ground and so carry
  // more red, which is why the search doesn't ask for the colour everywhere.
  for (int y = inside.top(); y <= inside.bottom() && !blue; ++y)
    for (int x = inside.left(); x <= inside.right() && !blue; ++x)
      blue = qBlue(boxed.pixel(x, y)) > 200 && qRed(boxed.pixel(x, y)) < 60;
  EXPECT_TRUE(blue);
}

TEST_F(StringDrawingTest, Measures) {
  NSSize one = Text("a")->BoundingSize(Nil);
  NSSize four = Text("aaaa")->BoundingSize(Nil);
  EXPECT_GT(one.width, 0);
  // Four equal letters should come to about four times the width; asking for more than three
  // leaves room for rounding.
  EXPECT_GT(four.width, one.width * 3);
  EXPECT_GT(one.height, 0);
  EXPECT_EQ(one.height, four.height);

  auto text = Text("one two three four five six seven eight");
  // The height of 0 sets no limit in these calls, and a width of 0 sets none either: unbounded is
  // as high as wide. Option 0 ignores the width of 60, so that result stays one line high and runs
  // wider than 60.
  NSRect wide = text->BoundingRect(NSSize{2000, 0}, 1, Nil);
  NSRect narrow = text->BoundingRect(NSSize{60, 0}, 1, Nil);
  NSRect unbounded = text->BoundingRect(NSSize{0, 0}, 1, Nil);
  NSRect oneLine = text->BoundingRect(NSSize{60, 0}, 0, Nil);
  EXPECT_EQ(wide.origin.x, 0);
  EXPECT_EQ(wide.origin.y, 0);
  EXPECT_GT(narrow.size.height, wide.size.height * 2);
  EXPECT_LE(narrow.size.width, 60);
  EXPECT_EQ(unbounded.size.height, wide.size.height);
  EXPECT_EQ(oneLine.size.height, wide.size.height);
  EXPECT_GT(oneLine.size.width, 60);

  // The added methods work through an invocation too.
  auto signature = New<NSObject>(text->Operator_Convert(), false)
                       ->MethodSignatureForSelector(objc::Selector("sizeWithAttributes:"));
  // The return buffer has to hold the two doubles of an NSSize, because that many bytes are copied
  // out of it below.
  ASSERT_EQ(signature->MethodReturnLength(), sizeof(NSSize));
  auto invocation = New<NSInvocation>(signature);
  invocation->SetSelector(objc::Selector("sizeWithAttributes:"));
  invocation->SetTarget(text->Operator_Convert());
  // Arguments 0 and 1 are the receiver and the selector, so the attributes are number 2. The block
  // has 8 bytes, the size of one object pointer on a 64-bit platform.
  invocation->SetArgument(2, New<MemoryBlock>(std::size_t{8}));
  invocation->Invoke();
  auto answer = invocation->ReturnValue();
  NSSize measured;
  // Copying the bytes avoids reading an NSSize through a pointer into a buffer of another type.
  std::memcpy(&measured, answer->Data(), sizeof measured);
  EXPECT_EQ(measured.width, text->BoundingSize(Nil).width);
  EXPECT_EQ(measured.height, text->BoundingSize(Nil).height);
}

TEST_F(StringDrawingTest, NothingCurrentOrNothingWrapped) {
  EXPECT_EQ(Graphics::Current(), nullptr);
  QImage image = White(100, 50);
  {
    Graphics outer(image);
    EXPECT_EQ(Graphics::Current(), &outer);
    QImage other = White(10, 10);
    {
      // The inner Graphics takes over as the current one, and its end brings the outer one back
      // rather than leaving none.
      Graphics inner(other);
      EXPECT_EQ(Graphics::Current(), &inner);
    }
    EXPECT_EQ(Graphics::Current(), &outer);

    // A wrapper around nil draws nothing and measures zero.
    auto none = New<NSString>(nullptr, false);
    // A Graphics is current here, so an untouched image shows that the nil string is the reason
    // nothing was drawn. The pixels are checked after the scope closes.
    none->Draw(NSPoint{10, 10}, Nil);
    none->Draw(NSRect{{0, 0}, {100, 50}}, Nil);
    none->Draw(NSRect{{0, 0}, {100, 50}}, 1, Nil);
    NSSize size = none->BoundingSize(Nil);
    NSRect rect = none->BoundingRect(NSSize{100, 100}, 1, Nil);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    for (double v : {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}) EXPECT_EQ(v, 0);
  }
  EXPECT_TRUE(DarkArea(image).isEmpty());
  EXPECT_EQ(Graphics::Current(), nullptr);
  // With no Graphics alive: nothing is drawn, nothing raises.
  EXPECT_NO_THROW(Text("x")->Draw(NSPoint{0, 0}, Nil));
  EXPECT_NO_THROW(Text("x")->Draw(NSRect{{0, 0}, {10, 10}}, 1, Nil));
  EXPECT_NO_THROW(Text("x")->Draw(NSRect{{0, 0}, {10, 10}}, Nil));
  // A Nil reference raises even with nothing to draw on, while a wrapper around nil is accepted
  // quietly.
  EXPECT_THROW(Ref<NSString>()->Draw(NSPoint{0, 0}, Nil), NilObjectException);
}

// What the wrapper hands over, seen by methods put in the stand-in's place.
struct Recorded {
  std::string selector;
  double numbers[4] = {0, 0, 0, 0};
  // Stays -1 for messages that carry no options; the calls below pass 33, -2 and 9, so the two
  // can't be confused.
  objc::NSInteger options = -1;
  // Starts as a value that is neither null nor a real object, so a check for null attributes can't
  // pass before something was recorded.
  id attributes = reinterpret_cast<id>(1);
  bool dictionary = false;  // the attributes are an NSDictionary
} recorded;

// A function standing in for a method receives the object and selector first; the remaining
// parameters must agree with the type string it is registered under.
void RecordPoint(id, SEL, NSPoint p, id attributes) {
  // Replacing the whole record clears what an earlier message left, including the dictionary flag.
  recorded = Recorded{"drawAtPoint:withAttributes:", {p.x, p.y, 0, 0}, -1, attributes};
}
void RecordInRect(id, SEL, NSRect r, id attributes) {
  recorded = Recorded{"drawInRect:withAttributes:", {r.origin.x, r.origin.y, r.size.width, r.size.height}, -1,
                      attributes};
}
void RecordWithRect(id, SEL, NSRect r, objc::NSInteger options, id attributes) {
  recorded = Recorded{"drawWithRect:options:attributes:",
                      {r.origin.x, r.origin.y, r.size.width, r.size.height}, options, attributes};
}
NSSize RecordSize(id, SEL, id attributes) {
  recorded = Recorded{"sizeWithAttributes:", {0, 0, 0, 0}, -1, attributes};
  // Arbitrary values that the test expects to come back through BoundingSize unchanged.
  return NSSize{7, 8};
}
NSRect RecordBounding(id, SEL, NSSize s, objc::NSInteger options, id attributes) {
  recorded = Recorded{"boundingRectWithSize:options:attributes:", {s.width, s.height, 0, 0}, options, attributes};
  // Read here: a dictionary made for the message is gone after it.
  if (attributes) recorded.options += 1000 * static_cast<objc::NSInteger>(Send<objc::NSUInteger>(attributes, "count"));
  recorded.dictionary =
      Send<objc::BOOL>(attributes, "isKindOfClass:", objc_getClass("NSDictionary")) != objc::NO;
  return NSRect{{1, 2}, {3, 4}};
}

TEST_F(StringDrawingTest, TheWrapperHandsOverGeometryOptionsAndAttributes) {
  Class string = objc_getClass("NSString");
  // Ties a selector to its replacement and its Objective-C type encoding. In the first row the
  // receiver and selector take 16 bytes, the point runs from 16 to 32 and the attributes from 32
  // to 40, which gives the leading total of 40.
  struct Swap {
    const char* selector;
    objc::IMP imp;
    const char* types;
    objc::IMP previous = nullptr;
  } swaps[] = {
      {"drawAtPoint:withAttributes:", reinterpret_cast<objc::IMP>(&RecordPoint), "v40@0:8{_NSPoint=dd}16@32"},
      {"drawInRect:withAttributes:", reinterpret_cast<objc::IMP>(&RecordInRect),
       "v56@0:8{_NSRect={_NSPoint=dd}{_NSSize=dd}}16@48"},
      {"drawWithRect:options:attributes:", reinterpret_cast<objc::IMP>(&RecordWithRect),
       "v64@0:8{_NSRect={_NSPoint=dd}{_NSSize=dd}}16q48@56"},
      {"sizeWithAttributes:", reinterpret_cast<objc::IMP>(&RecordSize), "{_NSSize=dd}24@0:8@16"},
      {"boundingRectWithSize:options:attributes:", reinterpret_cast<objc::IMP>(&RecordBounding),
       "{_NSRect={_NSPoint=dd}{_NSSize=dd}}48@0:8{_NSSize=dd}16q32@40"},
  };
  // This changes the class for the whole process until the loop at the end puts the old methods
  // back. The checks in between use EXPECT, which carries on after a failure; an ASSERT would
  // return early and leave the replacements in place.
  for (Swap& s : swaps) s.previous = class_replaceMethod(string, objc::Selector(s.selector), s.imp, s.types);

  auto text = Text("abc");
  auto attributes = New<NSDictionary>();
  id given = attributes->Operator_Convert();
  // Compares as many numbers as the list holds, at most four. The size message carries no
  // geometry, so its list is empty.
  auto expect = [](const char* selector, std::initializer_list<double> numbers, objc::NSInteger options, id attrs) {
    SCOPED_TRACE(selector);
    EXPECT_EQ(recorded.selector, selector);
    int i = 0;
    for (double n : numbers) EXPECT_EQ(recorded.numbers[i++], n);
    EXPECT_EQ(recorded.options, options);
    EXPECT_EQ(recorded.attributes, attrs);
  };
  // Fractions show that the coordinates are not rounded to whole pixels on the way.
  text->Draw(NSPoint{1.5, 2.5}, attributes);
  expect("drawAtPoint:withAttributes:", {1.5, 2.5}, -1, given);
  text->Draw(NSPoint{3, 4}, Nil);
  expect("drawAtPoint:withAttributes:", {3, 4}, -1, nullptr);
  text->Draw(NSRect{{1, 2}, {3, 4}}, attributes);
  expect("drawInRect:withAttributes:", {1, 2, 3, 4}, -1, given);
  text->Draw(NSRect{{5, 6}, {7, 8}}, Nil);
  expect("drawInRect:withAttributes:", {5, 6, 7, 8}, -1, nullptr);
  text->Draw(NSRect{{1, 2}, {3, 4}}, 33, attributes);
  expect("drawWithRect:options:attributes:", {1, 2, 3, 4}, 33, given);
  // A negative value must arrive as it was given, which a conversion through an unsigned or
  // narrower type could spoil.
  text->Draw(NSRect{{1, 2}, {3, 4}}, -2, Nil);
  expect("drawWithRect:options:attributes:", {1, 2, 3, 4}, -2, nullptr);
  NSSize size = text->BoundingSize(attributes);
  expect("sizeWithAttributes:", {}, -1, given);
  EXPECT_EQ(size.width, 7);
  EXPECT_EQ(size.height, 8);
  text->BoundingSize(Nil);
  expect("sizeWithAttributes:", {}, -1, nullptr);
  NSRect rect = text->BoundingRect(NSSize{10, 20}, 9, attributes);
  expect("boundingRectWithSize:options:attributes:", {10, 20}, 9, given);
  EXPECT_EQ(rect.origin.x, 1);
  EXPECT_EQ(rect.origin.y, 2);
  EXPECT_EQ(rect.size.width, 3);
  EXPECT_EQ(rect.size.height, 4);
  // Nil attributes: a new empty dictionary, not nil.
  text->BoundingRect(NSSize{10, 20}, 9, Nil);
  EXPECT_NE(recorded.attributes, nullptr);
  EXPECT_NE(recorded.attributes, given);
  // RecordBounding adds 1000 for each entry, so a dictionary with one entry would read 1009.
  EXPECT_EQ(recorded.options, 9);  // no entries
  EXPECT_TRUE(recorded.dictionary);

  for (Swap& s : swaps) class_replaceMethod(string, objc::Selector(s.selector), s.previous, s.types);
  EXPECT_NE(Text("abc")->BoundingSize(Nil).width, 7);
}

// A Qt application object is shared by the whole process, so the case without one is run in a
// separate program that prints its measurements.
TEST_F(StringDrawingTest, WithoutAGuiApplicationItMeasuresZero) {
  QProcess child;
  child.start(QString::fromUtf8(LUMETRA_MEASURE_CHILD), QStringList());
  // The limit is 30 seconds. A child that hangs or does not start fails the test here instead of
  // blocking the run.
  ASSERT_TRUE(child.waitForFinished(30000));
  // An exit code means nothing after a crash, so the way the child ended is checked first.
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  EXPECT_EQ(child.readAllStandardOutput().trimmed().toStdString(), "0 0 0 0 0 0");
}

}  // namespace
