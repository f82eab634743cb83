#include "platform/appkit/AppKit.h"

#include <mutex>

#include "platform/appkit/LumetraUpdateHost.h"
#include "platform/appkit/NSApplication.h"

namespace AppKit {

void RegisterAdditions() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterApplicationClass();
    RegisterUpdateHostClass();
  });
}

}  // namespace AppKit
