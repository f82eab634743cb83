// Wrapper of a Cocoa value: one boxed value, raw bytes described by an
// Objective-C type encoding or one of the geometry and range structures.
#pragma once

#include <cstddef>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSValue : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSValue() override;

  // "valueWithBytes:objCType:" to NSValue (looked up at each call), retained;
  // a nil answer leaves a wrapper around nil. The type must be exactly one
  // type without qualifiers (else UnsupportedFormatException, nothing sent);
  // the bytes must hold that type: a raw pointer cannot be checked. A null
  // pointer raises NilObjectException.
  virtual void Constructor(const void* bytes, const String& type);
  void Constructor(const void* bytes, const char* type) { Constructor(bytes, String(type)); }
  // "getValue:" into the buffer. A Nil buffer raises NilObjectException
  // "Argument 'buffer' cannot be nil."; one smaller than the boxed value
  // raises OutOfBoundsException and nothing is written.
  virtual void CopyInto(const Ref<MemoryBlock>& buffer);
  // "isEqualToValue:"; a Nil other raises NilObjectException.
  virtual bool Equals(const Ref<NSValue>& other);
  virtual NSPoint NSPointValue();
  virtual NSRange NSRangeValue();
  virtual NSRect NSRectValue();
  virtual NSSize NSSizeValue();
  virtual void* PtrValue();  // "pointerValue", raw

  // "valueWithBytes:objCType:", made first (a nil answer gives a wrapper
  // around nil); a Nil buffer gives Nil. The type is checked as in the
  // constructor, and a buffer smaller than the type raises
  // OutOfBoundsException; nothing is sent then.
  static Ref<NSValue> CreateWithBytes(const Ref<MemoryBlock>& buffer, const String& type);
  // Tested: Nil on a nil answer.
  static Ref<NSValue> CreateWithPoint(NSPoint point);
  static Ref<NSValue> CreateWithRange(NSRange range);
  static Ref<NSValue> CreateWithRect(NSRect rect);
  static Ref<NSValue> CreateWithSize(NSSize size);

  // The boxed value's type encoding; "" for a wrapper around nil.
  String objCType();

 protected:
  // The size of `type`, which must be exactly one type without qualifiers
  // (GNUstep ends the process on what it cannot read); otherwise raises
  // UnsupportedFormatException.
  static std::size_t CheckValueType(const String& type);

 private:
  static inline Foundation::ClassRef ClassRef{"NSValue"};
};

}  // namespace Foundation
