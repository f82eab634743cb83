// Wrapper of a Cocoa method signature.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSMethodSignature : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSMethodSignature() override;
};

}  // namespace Foundation
