// Wrapper of a Cocoa number.
#pragma once

#include "foundation/NSValue.h"

namespace Foundation {

class NSNumber : public NSValue, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // "numberWithBool:", retained; Nil when Cocoa answers nil.
  static Ref<NSNumber> CreateWithBoolean(bool value);

 private:
  static inline Foundation::ClassRef ClassRef{"NSNumber"};
};

}  // namespace Foundation
