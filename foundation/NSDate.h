// Wrapper of a Cocoa date.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSDate : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  // The object pointer (the property-list operation).
  id Operator_Convert() override;
};

}  // namespace Foundation
