/*
 * Boxes raw bytes, points, ranges, rects and sizes in Cocoa value objects and reads them back. An
 * Objective-C type encoding describes the bytes, and its size is what buffers are measured
 * against, both when CreateWithBytes reads one and when CopyInto fills one. CheckValueType must
 * run before a caller's encoding reaches Cocoa.
 */
#include "foundation/NSValue.h"

#include <string_view>

#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/TypeEncoding.h"

namespace Foundation {

using objc::Send;

NSValue::~NSValue() = default;

std::size_t NSValue::CheckValueType(const String& type) {
  const std::string_view text(type.Bytes());
  // A qualifier is a method's, not a value's.
  if (!text.empty() && std::string_view("rnNoORV").find(text.front()) != std::string_view::npos) {
    throw UnsupportedFormatException("Unsupported Objective-C type encoding: " + type.Bytes() + ".");
  }
  return objc::CheckType(text).size;
}

void NSValue::Constructor(const void* bytes, const String& type) {
  CheckValueType(type);
  // A bare pointer carries no length, so the caller must supply at least as many readable bytes as
  // the type takes.
  if (bytes == nullptr) throw NilObjectException("Argument 'bytes' cannot be nil.");
  Class cls = NSClassFromString("NSValue");
  Constructor(Send<id>(cls, "valueWithBytes:objCType:", bytes, type.CString()), false);
}

void NSValue::CopyInto(const Ref<MemoryBlock>& buffer) {
  if (!buffer) throw NilObjectException("Argument 'buffer' cannot be nil.");
  id object = Operator_Convert();
  if (object == nullptr) return;  // a message to nil
  const std::size_t size = objc::CheckType(objCType().Bytes()).size;
  // getValue: writes the full value without knowing the buffer's length, so this must come first.
  // A point of two doubles needs 16 bytes: a 12-byte buffer throws, a 32-byte one is filled from
  // its start.
  if (buffer->Size() < size) {
    throw OutOfBoundsException("Foundation.NSValue.CopyInto: buffer is smaller than the value.");
  }
  Send(object, "getValue:", buffer->Data());
}

bool NSValue::Equals(const Ref<NSValue>& other) {
  id theirs = other->Operator_Convert();
  return Send<objc::BOOL>(Operator_Convert(), "isEqualToValue:", theirs) != objc::NO;
}

// This getter and those below don't check what is stored; objCType tells which one fits.
NSPoint NSValue::NSPointValue() { return Send<NSPoint>(Operator_Convert(), "pointValue"); }

NSRange NSValue::NSRangeValue() { return Send<NSRange>(Operator_Convert(), "rangeValue"); }

NSRect NSValue::NSRectValue() { return Send<NSRect>(Operator_Convert(), "rectValue"); }

NSSize NSValue::NSSizeValue() { return Send<NSSize>(Operator_Convert(), "sizeValue"); }

void* NSValue::PtrValue() { return Send<void*>(Operator_Convert(), "pointerValue"); }

Ref<NSValue> NSValue::CreateWithBytes(const Ref<MemoryBlock>& buffer, const String& type) {
  // A Nil buffer returns before the type is checked, so a bad encoding goes unreported then.
  if (!buffer) return Nil;
  const std::size_t size = CheckValueType(type);
  if (buffer->Size() < size) {
    throw OutOfBoundsException("Foundation.NSValue.CreateWithBytes: buffer is smaller than the type.");
  }
  return MadeFirst<NSValue>(reinterpret_cast<id>(ClassRef()), "valueWithBytes:objCType:",
                            static_cast<const void*>(buffer->Data()), type.CString());
}

Ref<NSValue> NSValue::CreateWithPoint(NSPoint point) {
  return Tested<NSValue>(Send<id>(ClassRef(), "valueWithPoint:", point));
}

Ref<NSValue> NSValue::CreateWithRange(NSRange range) {
  return Tested<NSValue>(Send<id>(ClassRef(), "valueWithRange:", range));
}

Ref<NSValue> NSValue::CreateWithRect(NSRect rect) {
  return Tested<NSValue>(Send<id>(ClassRef(), "valueWithRect:", rect));
}

Ref<NSValue> NSValue::CreateWithSize(NSSize size) {
  return Tested<NSValue>(Send<id>(ClassRef(), "valueWithSize:", size));
}

String NSValue::objCType() { return String::FromCString(Send<const char*>(Operator_Convert(), "objCType")); }

}  // namespace Foundation
