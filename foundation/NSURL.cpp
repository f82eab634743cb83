#include "foundation/NSURL.h"

namespace Foundation {

NSURL::~NSURL() = default;

}  // namespace Foundation
