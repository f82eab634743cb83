/*
 * Describes a method's types by asking a Cocoa signature object, built from a type-encoding text
 * such as "v@:" (no result, then target and selector). The text is checked before Cocoa sees it,
 * and the answers come back as text or unsigned counts.
 */
#include "foundation/NSMethodSignature.h"

#include <string>

#include "platform/objc/TypeEncoding.h"

namespace Foundation {

using objc::NSUInteger;
using objc::Send;

NSMethodSignature::~NSMethodSignature() = default;

String NSMethodSignature::ArgumentType(int64_t index) {
  // A negative index stays out of range for Cocoa to refuse.
  return String::FromCString(
      Send<const char*>(Operator_Convert(), "getArgumentTypeAtIndex:", static_cast<NSUInteger>(index)));
}

void NSMethodSignature::Constructor(const String& types) {
  std::string text = types.ToUTF8();
  // GNUstep ends the process on a malformed encoding.
  objc::CheckMethodTypes(text);
  // The pointer belongs to the local string, which must therefore outlive this message.
  Constructor(Send<id>(ClassRef(), "signatureWithObjCTypes:", text.c_str()), false);
}

uint64_t NSMethodSignature::FrameLength() { return Send<NSUInteger>(Operator_Convert(), "frameLength"); }

bool NSMethodSignature::IsOneway() { return Send<objc::BOOL>(Operator_Convert(), "isOneway") != objc::NO; }

uint64_t NSMethodSignature::MethodReturnLength() {
  return Send<NSUInteger>(Operator_Convert(), "methodReturnLength");
}

String NSMethodSignature::MethodReturnType() {
  return String::FromCString(Send<const char*>(Operator_Convert(), "methodReturnType"));
}

uint64_t NSMethodSignature::NumberOfArguments() {
  return Send<NSUInteger>(Operator_Convert(), "numberOfArguments");
}

}  // namespace Foundation
