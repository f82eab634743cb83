/*
 * Carries text between String and Cocoa strings and answers the basic questions about it: order,
 * equality, length, characters, numeric value and encodings. Text enters through
 * Operator_Convert(text), which wraps a retained Cocoa string, and leaves through the String
 * conversion, StringValue or Chars. The other members mostly send one message to the wrapped
 * object and convert the answer. Absent arguments and bad ranges are dealt with before Cocoa sees
 * them, because Cocoa raises on them.
 */
#include "foundation/NSString.h"

#include <string>

#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::BOOL;
using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

id NSString::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSString::Operator_Convert(const String& text) {
  if (!text.Encoding()) throw UnsupportedFormatException("Unable to convert string with nil encoding.");
  // A local, so the bridged string lives until Constructor has retained the new object.
  CFString string(text);
  Constructor(Send<id>(ClassRef(), "stringWithString:", string), false);
}

NSString::operator String() {
  id object = Operator_Convert();
  // A nil object answers a length of 0 too, so this test also covers a wrapper around nil.
  if (Send<NSUInteger>(object, "length") == 0) return String();
  return String::FromCFString(object);
}

String NSString::StringValue() { return String::FromCFString(Operator_Convert()); }

int64_t NSString::Operator_Compare(const Ref<NSString>& other) { return static_cast<int64_t>(Compare(other)); }

NSComparisonResult NSString::Compare(const Ref<NSString>& other) {
  // Both pointers are fetched first because the answer for an absent other depends on whether this
  // wrapper is empty as well.
  id mine = Operator_Convert();
  id theirs = other ? other->Operator_Convert() : nullptr;
  // Cocoa raises on "compare:" with nil: a wrapper around nil equals Nil.
  if (theirs == nullptr) {
    return mine == nullptr ? NSComparisonResult::NSOrderedSame : NSComparisonResult::NSOrderedDescending;
  }
  return static_cast<NSComparisonResult>(Send<NSInteger>(mine, "compare:", theirs));
}

bool NSString::IsEqual(const Ref<NSString>& other) {
  // A Nil other counts as empty text here, so an empty string is equal to Nil by IsEqual although
  // Compare orders it after Nil. The local reference keeps the substitute alive during the
  // message.
  Ref<NSString> with = other ? other : Convert<NSString>(String());
  return Send<BOOL>(Operator_Convert(), "isEqualToString:", with->Operator_Convert()) != objc::NO;
}

uint64_t NSString::Hash() { return Send<NSUInteger>(Operator_Convert(), "hash"); }

int64_t NSString::Length() { return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "length")); }

uint16_t NSString::Char(uint64_t index) {
  return Send<unsigned short>(Operator_Convert(), "characterAtIndex:", NSUInteger{index});
}

String NSString::Chars(NSRange range) {
  // Checked before the buffer is made: 2 x a huge length could exhaust memory
  // or wrap around before Cocoa refuses the range.
  uint64_t length = static_cast<uint64_t>(Length());
  // Subtracts instead of adding, so a huge range cannot wrap round and pass; the first test keeps
  // the subtraction from going below zero. With length 5, location 3 and length 3 fail because 3 >
  // 2, while location 5 and length 0 pass.
  if (range.location > length || range.length > length - range.location) {
    throw OutOfBoundsException("Foundation.NSString.Chars: range is outside the string.");
  }
  // Two bytes for each UTF-16 code unit, with no room for a terminator, as Cocoa writes none.
  std::string units(static_cast<std::size_t>(range.length) * 2, '\0');
  Send(Operator_Convert(), "getCharacters:range:", static_cast<void*>(units.data()), range);
  // The range counts code units, so one that cuts through a surrogate pair yields half a
  // character.
  return String::FromBytes(std::move(units), TextEncoding::UTF16);
}

bool NSString::BooleanValue() { return Send<BOOL>(Operator_Convert(), "boolValue") != objc::NO; }

double NSString::DoubleValue() { return Send<double>(Operator_Convert(), "doubleValue"); }

float NSString::SingleValue() { return Send<float>(Operator_Convert(), "floatValue"); }

int64_t NSString::IntegerValue() { return Send<NSInteger>(Operator_Convert(), "integerValue"); }

int64_t NSString::Int64Value() { return Send<long long>(Operator_Convert(), "longLongValue"); }

bool NSString::CanBeConverted(NSStringEncoding encoding) {
  return Send<BOOL>(Operator_Convert(), "canBeConvertedToEncoding:", static_cast<NSUInteger>(encoding)) !=
         objc::NO;
}

NSString::NSStringEncoding NSString::FastestEncoding() {
  return static_cast<NSStringEncoding>(Send<NSUInteger>(Operator_Convert(), "fastestEncoding"));
}

NSString::NSStringEncoding NSString::SmallestEncoding() {
  return static_cast<NSStringEncoding>(Send<NSUInteger>(Operator_Convert(), "smallestEncoding"));
}

// An upper bound for sizing a buffer, not the exact encoded length.
uint64_t NSString::MaxLenB(NSStringEncoding encoding) {
  return Send<NSUInteger>(Operator_Convert(), "maximumLengthOfBytesUsingEncoding:",
                          static_cast<NSUInteger>(encoding));
}

id NSString::PropertyList() { return Send<id>(Operator_Convert(), "propertyList"); }

String NSString::FileSystemRepresentation() {
  return String::FromCString(Send<const char*>(Operator_Convert(), "fileSystemRepresentation"));
}

// Only the left side must be present; Operator_Add replaces an absent right side with empty text.
Ref<NSString> operator+(const Ref<NSString>& a, const Ref<NSString>& b) { return a->Operator_Add(b); }

}  // namespace Foundation
