/*
 * Ties C++ scopes to Objective-C autorelease pools and turns Objective-C exceptions into C++ ones,
 * through C functions that keep the runtime's headers out.
 */
#include "platform/objc/Runtime.h"

#include <cstdlib>

#include "platform/core/Exceptions.h"
#include "platform/objc/Loader.h"

extern "C" {
void* lumetra_pool_push(void);
void lumetra_pool_pop(void* pool);
int lumetra_try(void (*fn)(void*), void* ctx, char** reason);
}

namespace objc {

// Before GNUstep base is loaded nothing can be autoreleased: no pool then.
AutoreleasePool::AutoreleasePool()
    : pool_(FoundationLoaded() ? static_cast<id>(lumetra_pool_push()) : nullptr) {}
AutoreleasePool::~AutoreleasePool() {
  // Null when the library was not yet loaded at construction, even if it has been loaded since.
  if (pool_) lumetra_pool_pop(pool_);
}

namespace {
void CallFunction(void* ctx) { (*static_cast<const std::function<void()>*>(ctx))(); }
}  // namespace

void RunCatchingObjC(const std::function<void()>& fn) {
  char* reason = nullptr;
  if (lumetra_try(&CallFunction, const_cast<std::function<void()>*>(&fn), &reason) != 0) {
    // Copied first, because the throw below would skip a later free.
    std::string text = reason ? reason : "";
    std::free(reason);
    throw ObjCException(text);
  }
}

}  // namespace objc
