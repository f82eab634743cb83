// Wrapper of a Cocoa mutable index set. The inherited constructors allocate
// the wrapper's own class, so every one of them makes a mutable set.
#pragma once

#include "foundation/NSIndexSet.h"

namespace Foundation {

class NSMutableIndexSet : public NSIndexSet {
 public:
  using NSIndexSet::Constructor;

  virtual void Add(NSRange range);               // "addIndexesInRange:"
  virtual void Add(const Ref<NSIndexSet>& set);  // "addIndexes:"; Nil adds nothing
  virtual void Add(uint64_t index);              // "addIndex:"
  virtual void Remove(NSRange range);            // "removeIndexesInRange:"
  virtual void Remove(const Ref<NSIndexSet>& set);  // "removeIndexes:"; Nil removes nothing
  virtual void Remove(uint64_t index);           // "removeIndex:"
  virtual void RemoveAll();                      // "removeAllIndexes"
  // "shiftIndexesStartingAtIndex:by:", the distance signed.
  virtual void Shift(uint64_t start, int64_t distance);
};

}  // namespace Foundation
