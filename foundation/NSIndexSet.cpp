/*
 * Forwards index-set operations to a Cocoa object, converting between signed and unsigned 64-bit
 * values on the way. Methods that take another set first pass it through one helper, which swaps a
 * missing set for a new empty one, so Cocoa never receives nil there. Constructors allocate, send
 * the init message and hand the result to the inherited constructor with the adopting flag.
 */
#include "foundation/NSIndexSet.h"

namespace Foundation {

using objc::NSUInteger;
using objc::Send;

NSIndexSet::~NSIndexSet() = default;

// The returned pointer is not retained for the caller. When a substitute is made, only the
// caller's variable keeps it alive, so that variable must outlive the message that uses the
// pointer.
id NSIndexSet::ObjectOrEmpty(const Ref<NSIndexSet>& set, Ref<NSIndexSet>& substitute) {
  id object = set ? set->Operator_Convert() : nullptr;
  if (object != nullptr) return object;
  substitute = New<NSIndexSet>();
  return substitute->Operator_Convert();
}

void NSIndexSet::Constructor(const Ref<NSIndexSet>& set) {
  Ref<NSIndexSet> substitute;
  id other = ObjectOrEmpty(set, substitute);
  id object = Allocate();
  Constructor(Send<id>(object, "initWithIndexSet:", other), true);
}

void NSIndexSet::Constructor(NSRange range) {
  id object = Allocate();
  Constructor(Send<id>(object, "initWithIndexesInRange:", range), true);
}

void NSIndexSet::Constructor(uint64_t index) {
  id object = Allocate();
  Constructor(Send<id>(object, "initWithIndex:", NSUInteger{index}), true);
}

bool NSIndexSet::Contains(NSRange range) {
  return Send<objc::BOOL>(Operator_Convert(), "containsIndexesInRange:", range) != objc::NO;
}

bool NSIndexSet::Contains(const Ref<NSIndexSet>& set) {
  Ref<NSIndexSet> substitute;
  id other = ObjectOrEmpty(set, substitute);
  return Send<objc::BOOL>(Operator_Convert(), "containsIndexes:", other) != objc::NO;
}

bool NSIndexSet::Contains(uint64_t index) {
  return Send<objc::BOOL>(Operator_Convert(), "containsIndex:", NSUInteger{index}) != objc::NO;
}

int64_t NSIndexSet::Count(NSRange range) {
  return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "countOfIndexesInRange:", range));
}

bool NSIndexSet::intersects(NSRange range) {
  return Send<objc::BOOL>(Operator_Convert(), "intersectsIndexesInRange:", range) != objc::NO;
}

// The answer tells equal from different and gives no order: {1} against {2} is 1 in both
// directions, so it cannot serve for sorting.
int64_t NSIndexSet::Operator_Compare(const Ref<NSIndexSet>& other) {
  Ref<NSIndexSet> substitute;
  id theirs = ObjectOrEmpty(other, substitute);
  return Send<objc::BOOL>(Operator_Convert(), "isEqualToIndexSet:", theirs) != objc::NO ? 0 : 1;
}

int64_t NSIndexSet::Count() { return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "count")); }

// NSNotFound is the largest signed value, so for an empty set the cast gives 9223372036854775807
// and not -1. Test against NSNotFound, not for a negative number.
int64_t NSIndexSet::FirstIndex() { return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "firstIndex")); }

int64_t NSIndexSet::LastIndex() { return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "lastIndex")); }

}  // namespace Foundation
