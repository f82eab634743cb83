#include "platform/appkit/AppKit.h"

#include <mutex>

namespace AppKit {

void RegisterAdditions() {
  static std::once_flag once;
  std::call_once(once, [] {});
}

}  // namespace AppKit
