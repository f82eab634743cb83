#include "platform/objc/Loader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

extern "C" {
void lumetra_install_foundation_additions(void);
void* lumetra_pool_push(void);
}

namespace objc {

namespace {
std::atomic<bool> g_loaded{false};
void* g_handle = nullptr;

// Recursive: a hook may use Foundation, which enters LoadFoundation again.
// Another thread waits here until the hooks have run.
std::recursive_mutex& HooksMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
std::vector<void (*)()>& Hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

void RunHooks() {
  std::lock_guard<std::recursive_mutex> lock(HooksMutex());
  while (!Hooks().empty()) {
    void (*fn)() = Hooks().front();
    Hooks().erase(Hooks().begin());
    fn();
  }
}
}  // namespace

void LoadFoundation() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_handle = dlopen(LUMETRA_GNUSTEP_BASE, RTLD_NOW | RTLD_GLOBAL);
    if (!g_handle) {
      std::fprintf(stderr, "Cannot load %s: %s\n", LUMETRA_GNUSTEP_BASE, dlerror());
      std::abort();
    }
    g_loaded = true;
    // Objects autoreleased in the pass that loaded the library have no pool
    // of that pass (it began before): this one takes them.
    (void)lumetra_pool_push();
    lumetra_install_foundation_additions();
  });
  RunHooks();
}

void WhenFoundationLoaded(void (*fn)()) {
  {
    std::lock_guard<std::recursive_mutex> lock(HooksMutex());
    Hooks().push_back(fn);
  }
  if (FoundationLoaded()) RunHooks();
}

bool FoundationLoaded() { return g_loaded.load(std::memory_order_acquire); }

void* FoundationHandle() {
  LoadFoundation();
  return g_handle;
}

}  // namespace objc

// For GNUstepSymbols.h. While the library's stand-ins are being installed
// (inside LoadFoundation) it is marked loaded already, so a look-up from
// there does not wait for itself.
extern "C" void* lumetra_foundation_symbol(const char* name) {
  if (!objc::FoundationLoaded()) objc::LoadFoundation();
  void* address = dlsym(objc::g_handle, name);
  if (!address) {
    std::fprintf(stderr, "%s has no %s\n", LUMETRA_GNUSTEP_BASE, name);
    std::abort();
  }
  return address;
}
