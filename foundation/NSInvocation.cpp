/*
 * Drives a Cocoa invocation whose arguments and result travel as raw bytes. The signature given at
 * construction fixes the layout: it is asked again for the result's length and for an argument's
 * type, so that buffers match what Cocoa will copy. The remaining members pass straight through as
 * single messages.
 */
#include "foundation/NSInvocation.h"

#include <vector>

#include "foundation/NSMethodSignature.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/TypeEncoding.h"

namespace Foundation {

using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

NSInvocation::~NSInvocation() = default;

void NSInvocation::Constructor(const Ref<NSMethodSignature>& signature) {
  if (!signature) throw NilObjectException("Foundation.NSInvocation.Constructor: signature cannot be nil.");
  // The class message answers an object that is not owned here, hence false, which retains it.
  Constructor(Send<id>(ClassRef(), "invocationWithMethodSignature:", signature->Operator_Convert()), false);
}

void NSInvocation::Invoke() { Send(Operator_Convert(), "invoke"); }

Ref<NSMethodSignature> NSInvocation::MethodSignature() {
  return MadeFirst<NSMethodSignature>(Operator_Convert(), "methodSignature");
}

void NSInvocation::RetainArguments() { Send(Operator_Convert(), "retainArguments"); }

Ref<MemoryBlock> NSInvocation::ReturnValue() {
  Ref<MemoryBlock> buffer = Blank<MemoryBlock>();
  // The buffer must have its full size before the next message, because Cocoa writes the whole
  // result through the bare pointer and knows nothing of the buffer's length.
  buffer->Constructor(static_cast<std::size_t>(MethodSignature()->MethodReturnLength()));
  Send(Operator_Convert(), "getReturnValue:", buffer->Data());
  return buffer;
}

void NSInvocation::SetArgument(int64_t index, const Ref<MemoryBlock>& value) {
  if (!value) throw NilObjectException();
  id self = Operator_Convert();
  if (self == nullptr) return;  // a message to nil: nothing to check, nothing sent
  id signature = Send<id>(self, "methodSignature");
  // Cocoa refuses an index past the arguments here.
  const char* type = Send<const char*>(signature, "getArgumentTypeAtIndex:", static_cast<NSUInteger>(index));
  // Only one argument's encoding is parsed, so the first entry describes it. For "i" the size is
  // 4: a buffer of 2 bytes is refused, while one of 8 passes and its first 4 bytes are used.
  // Without an entry the need is 0 and the size test lets every buffer through.
  std::vector<objc::TypeInfo> types = objc::CheckMethodTypes(type ? type : "");
  std::size_t needed = types.empty() ? 0 : types.front().size;
  if (value->Size() < needed) {
    throw OutOfBoundsException("Foundation.NSInvocation.SetArgument: buffer is smaller than the argument.");
  }
  // Reached only after the size test, since Cocoa reads as many bytes as the type needs from this
  // pointer.
  Send(self, "setArgument:atIndex:", value->Data(), NSInteger{index});
}

bool NSInvocation::ArgumentsRetained() {
  return Send<objc::BOOL>(Operator_Convert(), "argumentsRetained") != objc::NO;
}

SEL NSInvocation::Selector() { return Send<SEL>(Operator_Convert(), "selector"); }

void NSInvocation::SetSelector(SEL value) { Send(Operator_Convert(), "setSelector:", value); }

id NSInvocation::Target() { return Send<id>(Operator_Convert(), "target"); }

void NSInvocation::SetTarget(id value) { Send(Operator_Convert(), "setTarget:", value); }

}  // namespace Foundation
