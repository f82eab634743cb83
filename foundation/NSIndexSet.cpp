#include "foundation/NSIndexSet.h"

namespace Foundation {

NSIndexSet::~NSIndexSet() = default;

}  // namespace Foundation
