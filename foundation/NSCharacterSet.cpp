/*
 * Tests characters against a wrapped Cocoa character set and makes new sets from ranges, text,
 * bitmaps, files or Cocoa's named sets. The membership tests message the wrapped object, while the
 * factories message the class. The named sets share Standard(), which needs only a selector. A nil
 * answer becomes Nil in the factories that use Tested, but a wrapper around nil in InvertedSet and
 * CreateFromString.
 */
#include "foundation/NSCharacterSet.h"

#include "foundation/NSData.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"

namespace Foundation {

namespace {
// The highest Unicode code point, and so the largest value that LongCharacterIsMember passes on.
constexpr uint32_t kLastCodePoint = 0x10FFFF;
}  // namespace

Ref<NSData> NSCharacterSet::BitmapRepresentation() {
  return MadeFirst<NSData>(Operator_Convert(), "bitmapRepresentation");
}

// Takes one UTF-16 unit, so it cannot ask about a character above U+FFFF; U+1F600, for example,
// needs LongCharacterIsMember.
bool NSCharacterSet::CharacterIsMember(uint16_t character) {
  return objc::Send<objc::BOOL>(Operator_Convert(), "characterIsMember:", character) != objc::NO;
}

// A plane is the code point divided by 0x10000: U+1F600 lies in plane 1.
bool NSCharacterSet::HasMemberInPlane(uint8_t plane) {
  return objc::Send<objc::BOOL>(Operator_Convert(), "hasMemberInPlane:", plane) != objc::NO;
}

Ref<NSCharacterSet> NSCharacterSet::InvertedSet() {
  return MadeFirst<NSCharacterSet>(Operator_Convert(), "invertedSet");
}

bool NSCharacterSet::IsSupersetOfSet(const Ref<NSCharacterSet>& other) {
  id theirs = PointerOrNil(other);
  return objc::Send<objc::BOOL>(Operator_Convert(), "isSupersetOfSet:", theirs) != objc::NO;
}

bool NSCharacterSet::LongCharacterIsMember(uint32_t character) {
  // The receiver is read before the range test, so this step runs even for a value that is then
  // refused. 0x10FFFF is sent on and 0x110000 is not.
  id set = Operator_Convert();
  // Cocoa raises for a value that is no code point; no set holds one.
  if (character > kLastCodePoint) return false;
  return objc::Send<objc::BOOL>(set, "longCharacterIsMember:", character) != objc::NO;
}

// The selector must name a class method that takes no arguments and answers a character set,
// because the result is wrapped as one unchecked.
Ref<NSCharacterSet> NSCharacterSet::Standard(const char* selector) {
  return Tested<NSCharacterSet>(objc::Send<id>(ClassRef(), selector));
}

Ref<NSCharacterSet> NSCharacterSet::AlphanumericCharacterSet() { return Standard("alphanumericCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::CapitalizedLetterCharacterSet() {
  return Standard("capitalizedLetterCharacterSet");
}
Ref<NSCharacterSet> NSCharacterSet::ControlCharacterSet() { return Standard("controlCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::DecimalDigitCharacterSet() { return Standard("decimalDigitCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::DecomposableCharacterSet() { return Standard("decomposableCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::IllegalCharacterSet() { return Standard("illegalCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::LetterCharacterSet() { return Standard("letterCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::LowercaseLetterCharacterSet() { return Standard("lowercaseLetterCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::NewlineCharacterSet() { return Standard("newlineCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::NonBaseCharacterSet() { return Standard("nonBaseCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::PunctuationCharacterSet() { return Standard("punctuationCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::SymbolCharacterSet() { return Standard("symbolCharacterSet"); }
Ref<NSCharacterSet> NSCharacterSet::UppercaseLetterCharacterSet() { return Standard("uppercaseLetterCharacterSet"); }
// Includes line breaks, which WhitespaceCharacterSet leaves out.
Ref<NSCharacterSet> NSCharacterSet::WhitespaceAndNewlineCharacterSet() {
  return Standard("whitespaceAndNewlineCharacterSet");
}
Ref<NSCharacterSet> NSCharacterSet::WhitespaceCharacterSet() { return Standard("whitespaceCharacterSet"); }

Ref<NSCharacterSet> NSCharacterSet::CharacterSetWithBitmapRepresentation(const Ref<NSData>& data) {
  id bitmap = PointerOrNil(data);
  return Tested<NSCharacterSet>(objc::Send<id>(ClassRef(), "characterSetWithBitmapRepresentation:", bitmap));
}

// The range is a first code point and a length, not an end: 'a' to 'z' is location 97 with length
// 26, ending at 122.
Ref<NSCharacterSet> NSCharacterSet::CharacterSetWithRange(NSRange range) {
  return Tested<NSCharacterSet>(objc::Send<id>(ClassRef(), "characterSetWithRange:", range));
}

Ref<NSCharacterSet> NSCharacterSet::CreateFromFile(const Ref<NSString>& path) {
  // Must come before the dereference below. A Nil result can thus mean a Nil path as well as a
  // file that gave no set.
  if (path == Nil) return Nil;
  CFString text(static_cast<String>(*path));
  return Tested<NSCharacterSet>(objc::Send<id>(ClassRef(), "characterSetWithContentsOfFile:", text));
}

Ref<NSCharacterSet> NSCharacterSet::CreateFromString(const String& text) {
  // Cocoa strings are made of UTF-16 units, so the text is brought to that form first.
  String units = text.ToUTF16();
  Class cls = NSClassFromString("NSCharacterSet");
  CFString string(units);
  return MadeFirst<NSCharacterSet>(reinterpret_cast<id>(cls), "characterSetWithCharactersInString:", string);
}

}  // namespace Foundation
