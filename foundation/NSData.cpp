#include "foundation/NSData.h"

namespace Foundation {

id NSData::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSData::Constructor() { Constructor(objc::Send<id>(ClassRef(), "data"), false); }

}  // namespace Foundation
