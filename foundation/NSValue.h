// Wrapper of a Cocoa value.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSValue : public NSObject {
 public:
  using NSObject::Constructor;
  ~NSValue() override;
};

}  // namespace Foundation
