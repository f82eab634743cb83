// Wrapper of a Cocoa data object.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSData : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // A new, empty data object ("data"), retained.
  void Constructor() override;

 private:
  static inline Foundation::ClassRef ClassRef{"NSData"};
};

}  // namespace Foundation
