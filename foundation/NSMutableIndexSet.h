// Wrapper of a Cocoa mutable index set.
#pragma once

#include "foundation/NSIndexSet.h"

namespace Foundation {

class NSMutableIndexSet : public NSIndexSet {
 public:
  using NSObject::Constructor;
  // "addIndex:".
  void Add(uint64_t index);
};

}  // namespace Foundation
