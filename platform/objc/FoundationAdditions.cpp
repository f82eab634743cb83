#include "platform/objc/FoundationAdditions.h"

#include "platform/objc/Loader.h"

namespace objc {

// The stand-ins go in place as GNUstep base is loaded.
void InstallFoundationAdditions() { LoadFoundation(); }

}  // namespace objc
