// Wrapper of a Cocoa index set: unsigned 64-bit indexes. Index-set wrappers
// compare by content, and a Nil set argument (or one around nil) counts as
// an empty set everywhere, so an empty set also equals Nil.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSIndexSet : public NSObject {
 public:
  using NSObject::Constructor;
  using NSObject::Operator_Compare;
  ~NSIndexSet() override;

  // "alloc" to the wrapper's own class, then the init message, adopted.
  virtual void Constructor(const Ref<NSIndexSet>& set);  // "initWithIndexSet:"
  virtual void Constructor(NSRange range);               // "initWithIndexesInRange:"
  virtual void Constructor(uint64_t index);              // "initWithIndex:"
  virtual bool Contains(NSRange range);                  // "containsIndexesInRange:"
  virtual bool Contains(const Ref<NSIndexSet>& set);     // "containsIndexes:"
  virtual bool Contains(uint64_t index);                 // "containsIndex:"
  virtual int64_t Count(NSRange range);                  // "countOfIndexesInRange:"
  virtual bool intersects(NSRange range);                // "intersectsIndexesInRange:"
  // "isEqualToIndexSet:": 0 for the same indexes, else 1.
  virtual int64_t Operator_Compare(const Ref<NSIndexSet>& other);
  // The same for the mutable class's references.
  template <class T>
    requires(std::is_base_of_v<NSIndexSet, T> && !std::is_same_v<T, NSIndexSet>)
  int64_t Operator_Compare(const Ref<T>& other) {
    return Operator_Compare(Ref<NSIndexSet>(other));
  }

  // Cocoa's unsigned answers bit for bit (NSNotFound for an empty set's
  // first and last index).
  int64_t Count();
  int64_t FirstIndex();
  int64_t LastIndex();

 protected:
  // The set's object, or that of a new empty set kept in `substitute` when
  // the set is Nil or wraps nil (GNUstep crashes on nil there).
  static id ObjectOrEmpty(const Ref<NSIndexSet>& set, Ref<NSIndexSet>& substitute);
};

}  // namespace Foundation
