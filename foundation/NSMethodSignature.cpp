#include "foundation/NSMethodSignature.h"

namespace Foundation {

NSMethodSignature::~NSMethodSignature() = default;

}  // namespace Foundation
