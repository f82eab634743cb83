#include "foundation/NSValue.h"

namespace Foundation {

NSValue::~NSValue() = default;

}  // namespace Foundation
