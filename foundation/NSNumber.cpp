#include "foundation/NSNumber.h"

namespace Foundation {

id NSNumber::Operator_Convert() { return NSObject::Operator_Convert(); }

Ref<NSNumber> NSNumber::CreateWithBoolean(bool value) {
  id answer = objc::Send<id>(ClassRef(), "numberWithBool:", value);
  if (answer == nullptr) return Nil;
  return New<NSNumber>(answer, false);
}

}  // namespace Foundation
