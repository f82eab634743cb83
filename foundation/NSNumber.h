// Wrapper of a Cocoa number. Numbers go in and come out at every fixed
// width; the system's Integer is int64_t.
#pragma once

#include <cstdint>

#include "foundation/NSValue.h"

namespace Foundation {

class NSLocale;
class NSString;

class NSNumber : public NSValue, public virtual NSPropertyList {
 public:
  using NSValue::Constructor;
  using NSObject::Description;
  using NSObject::Operator_Compare;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // "compare:". A Nil other, or one around nil, answers descending without a
  // message (Cocoa takes no nil there), so a number never equals Nil.
  virtual NSComparisonResult Compare(const Ref<NSNumber>& other);
  // From a number: the class message of its width, retained; a nil answer
  // leaves a wrapper around nil.
  virtual void Constructor(bool value);     // "numberWithBool:"
  virtual void Constructor(double value);   // "numberWithDouble:"
  virtual void Constructor(int16_t value);  // "numberWithShort:"
  virtual void Constructor(int32_t value);  // "numberWithLong:"
  virtual void Constructor(int64_t value);  // "numberWithLongLong:"
  virtual void Constructor(int8_t value);   // "numberWithChar:"
  // "alloc" to NSNumber, then "initWithBytes:objCType:", adopted. A Nil
  // buffer raises NilObjectException; the type is checked as the value's
  // constructor checks it, and a buffer smaller than the type raises
  // OutOfBoundsException; nothing is allocated then.
  virtual void Constructor(const Ref<MemoryBlock>& buffer, const String& type);
  virtual void Constructor(float value);     // "numberWithFloat:"
  virtual void Constructor(uint16_t value);  // "numberWithUnsignedShort:"
  virtual void Constructor(uint32_t value);  // "numberWithUnsignedLong:"
  virtual void Constructor(uint64_t value);  // "numberWithUnsignedLongLong:"
  virtual void Constructor(uint8_t value);   // "numberWithUnsignedChar:"
  // "descriptionWithLocale:" (a Nil locale is sent as nil), made first.
  virtual Ref<NSString> Description(const Ref<NSLocale>& locale);
  // Compare(other): the comparison operators order numbers by value.
  virtual int64_t Operator_Compare(const Ref<NSNumber>& other);

  // Tested: Nil on a nil answer, else retained.
  static Ref<NSNumber> CreateWithBoolean(bool value);
  static Ref<NSNumber> CreateWithDouble(double value);
  static Ref<NSNumber> CreateWithInt16(int16_t value);
  static Ref<NSNumber> CreateWithInt32(int32_t value);
  static Ref<NSNumber> CreateWithInt64(int64_t value);
  static Ref<NSNumber> CreateWithInt8(int8_t value);
  static Ref<NSNumber> CreateWithInteger(int64_t value);
  static Ref<NSNumber> CreateWithSingle(float value);
  static Ref<NSNumber> CreateWithUInt16(uint16_t value);
  static Ref<NSNumber> CreateWithUInt32(uint32_t value);
  static Ref<NSNumber> CreateWithUInt64(uint64_t value);
  static Ref<NSNumber> CreateWithUInt8(uint8_t value);
  // As the bytes constructor, into a wrapper made first; a Nil buffer gives
  // Nil. Cocoa makes numbers only of c C s S i I l L q Q f d.
  static Ref<NSNumber> CreateWithBytes(const Ref<MemoryBlock>& buffer, const String& type);

  bool BooleanValue();
  double DoubleValue();
  int16_t Int16Value();
  int32_t Int32Value();  // the low 32 bits of "longValue"
  int64_t Int64Value();
  int8_t Int8Value();
  int64_t IntegerValue();
  Ref<NSString> NSStringValue();  // made first
  float SingleValue();
  uint16_t UInt16Value();
  uint32_t UInt32Value();  // the low 32 bits of "unsignedLongValue"
  uint64_t UInt64Value();
  uint8_t UInt8Value();

 private:
  // The checks of both bytes members; `member` names the one in messages.
  static void CheckBuffer(const Ref<MemoryBlock>& buffer, const String& type, const char* member);

  static inline Foundation::ClassRef ClassRef{"NSNumber"};
};

}  // namespace Foundation
