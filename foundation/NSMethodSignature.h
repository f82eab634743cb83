// Wrapper of a Cocoa method signature: a method's return and argument types.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSMethodSignature : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSMethodSignature() override;

  // "getArgumentTypeAtIndex:" as text (index 0 is the target, 1 the selector).
  virtual String ArgumentType(int64_t index);
  // "signatureWithObjCTypes:" to the class, retained; a nil answer (the empty
  // text) gives a wrapper around nil. The text is checked first: a malformed
  // encoding raises UnsupportedFormatException and nothing is sent.
  virtual void Constructor(const String& types);

  uint64_t FrameLength();
  bool IsOneway();
  uint64_t MethodReturnLength();  // 0 without a result
  String MethodReturnType();
  uint64_t NumberOfArguments();   // the target and the selector included

 private:
  static inline Foundation::ClassRef ClassRef{"NSMethodSignature"};
};

}  // namespace Foundation
