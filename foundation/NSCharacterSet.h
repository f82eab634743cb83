// Wrapper of a Cocoa character set.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSCharacterSet : public NSObject {
 public:
  using NSObject::Constructor;
};

}  // namespace Foundation
