// Wrapper of a Cocoa locale.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSLocale : public NSObject {
 public:
  using NSObject::Constructor;
};

}  // namespace Foundation
