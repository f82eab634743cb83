// Wrapper of a Cocoa index set.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSIndexSet : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSIndexSet() override;
};

}  // namespace Foundation
