// Marks the wrappers whose objects are property-list values. Implementers
// derive from it virtually and answer the root's object pointer.
#pragma once

#include "platform/objc/Runtime.h"

namespace Foundation {

class NSPropertyList {
 public:
  virtual ~NSPropertyList() = default;
  virtual id Operator_Convert() = 0;
};

}  // namespace Foundation
