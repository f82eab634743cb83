// The Cocoa class of a wrapper class that sends class methods: looked up by
// name on the first call and kept for the rest of the run, nil included.
// Declare it as a private static member named ClassRef:
//   static inline Foundation::ClassRef ClassRef{"NSNumber"};
// and call ClassRef() where the class pointer is needed.
#pragma once

#include "platform/objc/Runtime.h"

namespace Foundation {

class ClassRef {
 public:
  explicit constexpr ClassRef(const char* name) : name_(name) {}
  Class operator()();

 private:
  const char* name_;
  bool done_ = false;
  Class cls_ = nullptr;
};

}  // namespace Foundation
