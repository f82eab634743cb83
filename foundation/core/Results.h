// The two result forms and the argument spelling shared by the wrappers.
#pragma once

#include <utility>

#include "foundation/core/Ref.h"
#include "platform/objc/Messaging.h"

namespace Foundation {

// An optional wrapper argument: its object, or nil for Nil.
template <class T>
id PointerOrNil(const Ref<T>& wrapper) {
  return wrapper ? wrapper->Operator_Convert() : nullptr;
}

// Made first: the wrapper exists before the message, so a nil answer gives
// a wrapper around nil; the answer is retained.
template <class T, class... A>
Ref<T> MadeFirst(id receiver, const char* selector, A&&... args) {
  Ref<T> result = Blank<T>();
  id answer = objc::Send<id>(receiver, selector, std::forward<A>(args)...);
  result->Constructor(answer, false);
  return result;
}

// Tested: Nil for a nil answer, else a new wrapper retaining it.
template <class T>
Ref<T> Tested(id answer) {
  if (answer == nullptr) return Nil;
  return New<T>(answer, false);
}

}  // namespace Foundation
