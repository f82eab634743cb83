#include "foundation/core/Ref.h"

#include "platform/framework/Exceptions.h"

namespace Foundation {

void ThrowNilObject() { throw NilObjectException(); }

}  // namespace Foundation
