#include "foundation/core/Ref.h"

#include "platform/core/Exceptions.h"

namespace Foundation {

void ThrowNilObject() { throw NilObjectException(); }

}  // namespace Foundation
