// Objective-C runtime access for C++ code. This header never includes
// <objc/*.h>: that header defines Nil and nil as macros.
#pragma once

#include <functional>
#include <string>

struct objc_object;
struct objc_class;
struct objc_selector;
using id = objc_object*;
using Class = objc_class*;
using SEL = const objc_selector*;

namespace objc {

// One autorelease pool for the lifetime of the object (RAII).
class AutoreleasePool {
 public:
  AutoreleasePool();
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

 private:
  id pool_;
};

// Runs fn; an Objective-C exception raised inside becomes an
// ObjCException (a RuntimeException) carrying "name: reason".
// C++ exceptions pass through unchanged.
void RunCatchingObjC(const std::function<void()>& fn);

}  // namespace objc
