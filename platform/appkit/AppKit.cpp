#include "platform/appkit/AppKit.h"

#include <mutex>

#include "platform/appkit/LumetraUpdateHost.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/RuntimeClasses.h"
#include "platform/appkit/StringDrawing.h"
#include "platform/objc/Loader.h"

namespace AppKit {

namespace {

std::mutex g_mutex;
bool g_registered = false;

void Register() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_registered) return;
  // The classes hang from GNUstep's root classes: without them nothing can
  // be made, and nothing is recorded, so a later call tries again.
  if (!detail::LookUpClass("NSObject") || !detail::LookUpClass("NSString")) return;
  RegisterStringDrawing();
  RegisterApplicationClass();
  RegisterUpdateHostClass();
  g_registered = true;
}

}  // namespace

void RegisterAdditions() {
  // Made as part of loading GNUstep base (or now, when it is loaded), so no
  // look-up by name can come before them, and start-up does not load it.
  objc::WhenFoundationLoaded(&Register);
}

}  // namespace AppKit
