#include "foundation/NSMutableIndexSet.h"

namespace Foundation {

void NSMutableIndexSet::Add(uint64_t index) {
  objc::Send(Operator_Convert(), "addIndex:", objc::NSUInteger{index});
}

}  // namespace Foundation
