/*
 * Moves C++ numbers into Cocoa number objects and back. Plain values go through a class message
 * whose answer is retained; raw bytes go through CheckBuffer and then alloc and init, whose answer
 * is adopted. A constructor fills the wrapper it is called on even with nil, whereas the
 * CreateWith functions for plain values turn a nil answer into Nil. The readers ask the wrapped
 * object for a C type and cut it down where long may be wider than the result. Operator_Compare
 * relies on Compare, which settles an absent operand before any message is sent.
 */
#include "foundation/NSNumber.h"

#include <string>

#include "foundation/NSLocale.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

namespace {
using LongLong = long long;
using ULongLong = unsigned long long;
}  // namespace

// The call is qualified on purpose: an unqualified one would resolve to this override and recurse
// without end.
id NSNumber::Operator_Convert() { return NSObject::Operator_Convert(); }

NSComparisonResult NSNumber::Compare(const Ref<NSNumber>& other) {
  id theirs = other ? other->Operator_Convert() : nullptr;
  // Covers both kinds of absence at once, since a Nil reference and a wrapper around nil each
  // leave theirs null.
  if (theirs == nullptr) return NSComparisonResult::NSOrderedDescending;
  return static_cast<NSComparisonResult>(Send<NSInteger>(Operator_Convert(), "compare:", theirs));
}

// The false means "not owned yet". A class message hands back an object the caller does not own,
// so the wrapper has to retain it; passing true here would lead to one release too many.
void NSNumber::Constructor(bool value) { Constructor(Send<id>(ClassRef(), "numberWithBool:", value), false); }

void NSNumber::Constructor(double value) {
  Constructor(Send<id>(ClassRef(), "numberWithDouble:", value), false);
}

void NSNumber::Constructor(int16_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithShort:", static_cast<short>(value)), false);
}

// Goes in as long, which holds at least 32 bits, so no int32_t value is lost. Int32Value reads it
// back through "longValue", the matching message.
void NSNumber::Constructor(int32_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithLong:", static_cast<long>(value)), false);
}

void NSNumber::Constructor(int64_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithLongLong:", static_cast<LongLong>(value)), false);
}

// The cast names signed char because C++ leaves the sign of plain char to the platform.
void NSNumber::Constructor(int8_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithChar:", static_cast<signed char>(value)), false);
}

// Callers must rule out a Nil buffer first, as it is dereferenced here. The type is checked before
// the size, because the size to compare with comes from it: "q" needs 8 bytes, so a buffer of 4 is
// refused while 8 or 16 pass. Extra bytes are allowed.
void NSNumber::CheckBuffer(const Ref<MemoryBlock>& buffer, const String& type, const char* member) {
  const std::size_t size = CheckValueType(type);
  // GNUstep reads the type's full size at the buffer's address.
  if (buffer->Size() < size) {
    throw OutOfBoundsException(std::string("Foundation.NSNumber.") + member + ": buffer is smaller than the type.");
  }
}

void NSNumber::Constructor(const Ref<MemoryBlock>& buffer, const String& type) {
  // Has to come before CheckBuffer, which reads the buffer's size.
  if (!buffer) throw NilObjectException();
  CheckBuffer(buffer, type, "Constructor");
  // Allocated only after the checks have passed, so an exception from them leaves no half-made
  // Cocoa object behind.
  id object = Allocate();
  // The wrapper takes the answer of init, not the allocated pointer, because init may return a
  // different object. The true adopts the reference that alloc and init already gave, so no
  // further retain is made.
  Constructor(Send<id>(object, "initWithBytes:objCType:", static_cast<const void*>(buffer->Data()), type.CString()),
              true);
}

void NSNumber::Constructor(float value) { Constructor(Send<id>(ClassRef(), "numberWithFloat:", value), false); }

void NSNumber::Constructor(uint16_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithUnsignedShort:", static_cast<unsigned short>(value)), false);
}

void NSNumber::Constructor(uint32_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithUnsignedLong:", static_cast<unsigned long>(value)), false);
}

// Kept apart from the signed form so that values above the int64_t maximum stay positive:
// 18446744073709551615 does not turn into -1.
void NSNumber::Constructor(uint64_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithUnsignedLongLong:", static_cast<ULongLong>(value)), false);
}

void NSNumber::Constructor(uint8_t value) {
  Constructor(Send<id>(ClassRef(), "numberWithUnsignedChar:", static_cast<unsigned char>(value)), false);
}

Ref<NSString> NSNumber::Description(const Ref<NSLocale>& locale) {
  return MadeFirst<NSString>(Operator_Convert(), "descriptionWithLocale:", PointerOrNil(locale));
}

// Goes through the virtual Compare, so a subclass that overrides Compare changes the operators'
// ordering as well.
int64_t NSNumber::Operator_Compare(const Ref<NSNumber>& other) { return static_cast<int64_t>(Compare(other)); }

// Differs from the bool constructor only when Cocoa answers nil: Tested then gives Nil, not a
// wrapper around nil.
Ref<NSNumber> NSNumber::CreateWithBoolean(bool value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithBool:", value));
}

Ref<NSNumber> NSNumber::CreateWithDouble(double value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithDouble:", value));
}

Ref<NSNumber> NSNumber::CreateWithInt16(int16_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithShort:", static_cast<short>(value)));
}

Ref<NSNumber> NSNumber::CreateWithInt32(int32_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithLong:", static_cast<long>(value)));
}

Ref<NSNumber> NSNumber::CreateWithInt64(int64_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithLongLong:", static_cast<LongLong>(value)));
}

Ref<NSNumber> NSNumber::CreateWithInt8(int8_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithChar:", static_cast<signed char>(value)));
}

// Sends the same message as CreateWithInt64, since both take an int64_t.
Ref<NSNumber> NSNumber::CreateWithInteger(int64_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithLongLong:", static_cast<LongLong>(value)));
}

Ref<NSNumber> NSNumber::CreateWithSingle(float value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithFloat:", value));
}

Ref<NSNumber> NSNumber::CreateWithUInt16(uint16_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithUnsignedShort:", static_cast<unsigned short>(value)));
}

Ref<NSNumber> NSNumber::CreateWithUInt32(uint32_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithUnsignedLong:", static_cast<unsigned long>(value)));
}

Ref<NSNumber> NSNumber::CreateWithUInt64(uint64_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithUnsignedLongLong:", static_cast<ULongLong>(value)));
}

Ref<NSNumber> NSNumber::CreateWithUInt8(uint8_t value) {
  return Tested<NSNumber>(Send<id>(ClassRef(), "numberWithUnsignedChar:", static_cast<unsigned char>(value)));
}

Ref<NSNumber> NSNumber::CreateWithBytes(const Ref<MemoryBlock>& buffer, const String& type) {
  // Only the Nil buffer is answered quietly. A buffer that is too small still throws from
  // CheckBuffer, as in the constructor.
  if (!buffer) return Nil;
  CheckBuffer(buffer, type, "CreateWithBytes");
  // Made like the bytes constructor: "valueWithBytes:objCType:" sent to the
  // number class answers a plain value, not a number.
  Ref<NSNumber> result = Blank<NSNumber>();
  // The blank wrapper already exists at this point, so a failure to make it cannot strand an
  // allocated object.
  id object = Alloc(ClassRef());
  result->Constructor(
      Send<id>(object, "initWithBytes:objCType:", static_cast<const void*>(buffer->Data()), type.CString()), true);
  return result;
}

// Comparing with NO makes any nonzero BOOL count as true.
bool NSNumber::BooleanValue() { return Send<objc::BOOL>(Operator_Convert(), "boolValue") != objc::NO; }

double NSNumber::DoubleValue() { return Send<double>(Operator_Convert(), "doubleValue"); }

int16_t NSNumber::Int16Value() { return Send<short>(Operator_Convert(), "shortValue"); }

int32_t NSNumber::Int32Value() {
  // Narrowed in two steps: the cast to uint32_t keeps the value modulo 2^32, then the same bits
  // are read as signed. Where long has 64 bits, 4294967297 gives 1 and 4294967295 gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(Send<long>(Operator_Convert(), "longValue")));
}

int64_t NSNumber::Int64Value() { return Send<LongLong>(Operator_Convert(), "longLongValue"); }

int8_t NSNumber::Int8Value() { return static_cast<int8_t>(Send<signed char>(Operator_Convert(), "charValue")); }

int64_t NSNumber::IntegerValue() { return Send<NSInteger>(Operator_Convert(), "integerValue"); }

Ref<NSString> NSNumber::NSStringValue() { return MadeFirst<NSString>(Operator_Convert(), "stringValue"); }

float NSNumber::SingleValue() { return Send<float>(Operator_Convert(), "floatValue"); }

uint16_t NSNumber::UInt16Value() { return Send<unsigned short>(Operator_Convert(), "unsignedShortValue"); }

uint32_t NSNumber::UInt32Value() {
  // Reduced modulo 2^32 where unsigned long is wider: 4294967296 gives 0 and 4294967301 gives 5.
  return static_cast<uint32_t>(Send<unsigned long>(Operator_Convert(), "unsignedLongValue"));
}

uint64_t NSNumber::UInt64Value() { return Send<ULongLong>(Operator_Convert(), "unsignedLongLongValue"); }

uint8_t NSNumber::UInt8Value() { return Send<unsigned char>(Operator_Convert(), "unsignedCharValue"); }

}  // namespace Foundation
