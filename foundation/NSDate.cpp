#include "foundation/NSDate.h"

namespace Foundation {

id NSDate::Operator_Convert() { return NSObject::Operator_Convert(); }

}  // namespace Foundation
