/*
 * Runs the three registration functions under one once_flag, so repeated or concurrent calls add
 * the classes and methods a single time.
 */
#include "platform/appkit/AppKit.h"

#include <mutex>

#include "platform/appkit/LumetraUpdateHost.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/StringDrawing.h"

namespace AppKit {

void RegisterAdditions() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStringDrawing();
    RegisterApplicationClass();
    RegisterUpdateHostClass();
  });
}

}  // namespace AppKit
