#include "platform/objc/FoundationAdditions.h"

#include <mutex>

extern "C" void lumetra_install_foundation_additions(void);

namespace objc {

void InstallFoundationAdditions() {
  static std::once_flag once;
  std::call_once(once, [] { lumetra_install_foundation_additions(); });
}

}  // namespace objc
