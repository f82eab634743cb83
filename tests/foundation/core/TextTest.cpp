// Text crossing between String and Cocoa strings.
#include <gtest/gtest.h>

#include "foundation/NSString.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Messaging.h"

namespace {

using namespace Foundation;
using objc::Send;

// Lengths are in UTF-16 units, not characters or bytes: the two bytes C3 A9 make one unit, while
// the four-byte character needs a surrogate pair and counts as 2. The text with a NUL inside is
// built with an explicit length, as it would otherwise end after the first letter.
TEST(TextTest, RoundTrips) {
  struct Case {
    std::string text;
    objc::NSUInteger utf16_length;
  };
  for (const Case& c : {Case{"", 0}, Case{"\xC3\xA9", 1}, Case{"\xF0\x9F\x98\x80", 2},
                        Case{std::string("a\0b", 3), 3}, Case{"plain ascii", 11}}) {
    SCOPED_TRACE(c.text);
    auto s = Convert<NSString>(String(c.text));
    ASSERT_NE(s->Operator_Convert(), nullptr);
    EXPECT_EQ(Send<objc::NSUInteger>(s->Operator_Convert(), "length"), c.utf16_length);
    EXPECT_EQ(String(*s).Bytes(), c.text);
    // The same text declared UTF-16 crosses to the same Cocoa string.
    auto wide = Convert<NSString>(String(c.text).ToUTF16());
    EXPECT_TRUE(wide == s);
    EXPECT_EQ(String(*wide).ToUTF8(), c.text);
  }
}

// Bytes that no UTF-8 decoder may accept become U+FFFD, one per byte, so the
// UTF-16 form stays valid and still crosses to Cocoa.
TEST(TextTest, MalformedUtf8BecomesReplacementsInUtf16) {
  struct Case {
    const char* why;
    std::string bytes;
    std::u16string units;
  };
  // One unit is expected for each bad byte: the overlong case keeps a and b around two
  // replacements, four units in all. The last case is the highest valid code point and becomes a
  // surrogate pair instead.
  for (const Case& c : {Case{"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                        Case{"lead byte F5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                        Case{"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                        Case{"overlong", "a\xC0\xAF" "b", u"a\uFFFD\uFFFDb"},
                        Case{"overlong, three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                        Case{"truncated", "\xE2\x82", u"\uFFFD\uFFFD"},
                        Case{"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}}) {
    SCOPED_TRACE(c.why);
    String wide = String(c.bytes).ToUTF16();
    // Each unit takes two bytes, compared in the machine's own byte order.
    EXPECT_EQ(wide.Bytes(), std::string(reinterpret_cast<const char*>(c.units.data()), c.units.size() * 2));
    auto s = Convert<NSString>(wide);
    ASSERT_NE(s->Operator_Convert(), nullptr);
    EXPECT_EQ(Send<objc::NSUInteger>(s->Operator_Convert(), "length"), c.units.size());
  }
}

// Conversion to NSString needs a declared encoding and throws without one, even for plain ASCII.
TEST(TextTest, StringWithoutEncodingIsRefused) {
  try {
    Convert<NSString>(String::FromBytes("abc", std::nullopt));
    FAIL();
  } catch (const UnsupportedFormatException& e) {
    EXPECT_EQ(e.Message(), "Unable to convert string with nil encoding.");
  }
}

// CFString, unlike Convert, accepts text without an encoding. The byte E9 is read as U+00E9, which
// is C3 A9 in UTF-8.
TEST(TextTest, BytesThatAreNotUtf8StillCross) {
  CFString latin(String::FromBytes("caf\xE9", std::nullopt));
  EXPECT_EQ(objc::Utf8Of(latin), "caf\xC3\xA9");
}

// NSString references compare by text, and a wrapper around nil equals Nil, while an empty string
// does not.
TEST(TextTest, StringComparisonWithNil) {
  Ref<NSString> none;
  auto around_nil = New<NSString>(nullptr, false);
  auto empty = Convert<NSString>(String(""));
  auto a = Convert<NSString>(String("a"));
  auto b = Convert<NSString>(String("b"));
  EXPECT_TRUE(none == Nil);
  EXPECT_TRUE(around_nil == Nil);
  EXPECT_TRUE(Nil == around_nil);
  EXPECT_FALSE(empty == Nil);
  EXPECT_FALSE(a == Nil);
  EXPECT_EQ(a->Operator_Compare(b), -1);
  EXPECT_EQ(b->Operator_Compare(a), 1);
  EXPECT_TRUE(a == Convert<NSString>(String("a")));
  // As plain objects, a wrapper around nil is not Nil.
  Ref<NSObject> plain = around_nil;
  EXPECT_FALSE(plain == Nil);
}

}  // namespace
