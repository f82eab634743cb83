// Wrapper of a Cocoa URL.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSURL : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSURL() override;
};

}  // namespace Foundation
