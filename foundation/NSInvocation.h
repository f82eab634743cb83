// Wrapper of a Cocoa invocation: a message chosen at run time, with its
// arguments and result in byte buffers. Use: a signature (usually the
// target's MethodSignatureForSelector), New<NSInvocation>(signature),
// SetSelector, SetTarget, SetArgument from index 2, Invoke, ReturnValue.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSMethodSignature;

class NSInvocation : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSInvocation() override;

  // "invocationWithMethodSignature:", retained. A Nil signature raises
  // NilObjectException; one around nil gives an invocation around nil.
  virtual void Constructor(const Ref<NSMethodSignature>& signature);
  // "invoke"; what the method raises goes on to the caller.
  virtual void Invoke();
  // A new signature wrapper at each call, never Nil.
  virtual Ref<NSMethodSignature> MethodSignature();
  virtual void RetainArguments();
  // A new buffer of the method's return length holding the result: empty
  // without a result, byte 0 for a BOOL, the object pointer for an object.
  virtual Ref<MemoryBlock> ReturnValue();
  // "setArgument:atIndex:" from the buffer. A Nil buffer raises
  // NilObjectException; one smaller than the argument's type raises
  // OutOfBoundsException, since Cocoa copies the type's full size.
  virtual void SetArgument(int64_t index, const Ref<MemoryBlock>& value);

  bool ArgumentsRetained();
  SEL Selector();
  void SetSelector(SEL value);
  id Target();  // raw, not retained
  void SetTarget(id value);  // not retained by the wrapper

 private:
  static inline Foundation::ClassRef ClassRef{"NSInvocation"};
};

}  // namespace Foundation
