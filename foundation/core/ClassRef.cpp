/*
 * Resolves a class name once and answers later calls from the stored pointer.
 */
#include "foundation/core/ClassRef.h"

#include "foundation/core/Functions.h"

namespace Foundation {

Class ClassRef::operator()() {
  if (!done_) {
    done_ = true;
    cls_ = NSClassFromString(name_);
  }
  return cls_;
}

}  // namespace Foundation
