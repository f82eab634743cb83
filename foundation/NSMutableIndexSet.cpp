/*
 * Edits a Cocoa index set in place: the members turn their arguments into Cocoa types and send
 * them to the wrapped object, keeping no state here.
 */
#include "foundation/NSMutableIndexSet.h"

namespace Foundation {

using objc::NSInteger;
using objc::NSUInteger;
using objc::Send;

void NSMutableIndexSet::Add(NSRange range) { Send(Operator_Convert(), "addIndexesInRange:", range); }

void NSMutableIndexSet::Add(const Ref<NSIndexSet>& set) {
  Ref<NSIndexSet> substitute;
  // The pointer is raw and holds no reference, so substitute is declared in this scope to outlive
  // the message.
  id other = ObjectOrEmpty(set, substitute);
  Send(Operator_Convert(), "addIndexes:", other);
}

void NSMutableIndexSet::Add(uint64_t index) { Send(Operator_Convert(), "addIndex:", NSUInteger{index}); }

void NSMutableIndexSet::Remove(NSRange range) { Send(Operator_Convert(), "removeIndexesInRange:", range); }

void NSMutableIndexSet::Remove(const Ref<NSIndexSet>& set) {
  Ref<NSIndexSet> substitute;
  id other = ObjectOrEmpty(set, substitute);
  Send(Operator_Convert(), "removeIndexes:", other);
}

void NSMutableIndexSet::Remove(uint64_t index) { Send(Operator_Convert(), "removeIndex:", NSUInteger{index}); }

void NSMutableIndexSet::RemoveAll() { Send(Operator_Convert(), "removeAllIndexes"); }

void NSMutableIndexSet::Shift(uint64_t start, int64_t distance) {
  // Indexes from start upwards move: {5, 6} shifted from 5 by -2 becomes {3, 4}.
  Send(Operator_Convert(), "shiftIndexesStartingAtIndex:by:", NSUInteger{start}, NSInteger{distance});
}

}  // namespace Foundation
