// Wrapper of a Cocoa enumerator. Array and dictionary wrappers hand these out;
// elements come out as raw object pointers, which the caller wraps in the
// class it expects.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;

class NSEnumerator : public NSObject {
 public:
  using NSObject::Constructor;

  // "allObjects": the elements not yet enumerated. Tested: Nil for nil.
  virtual Ref<NSArray> AllObjects();
  // "nextObject": the next element, raw and not retained; nil at the end.
  virtual id NextObject();

  // An input iterator over the remaining elements, for range-for loops. It
  // holds the enumerator and whatever `keep` names (the walked collection),
  // so a loop over a temporary stays valid to its end.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = id;
    using difference_type = std::ptrdiff_t;
    using reference = id;

    Iterator() = default;  // already at the end
    Iterator(Ref<NSEnumerator> enumerator, std::shared_ptr<const void> keep);

    id operator*() const;
    Iterator& operator++();
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) { return !it.enumerator_; }

   private:
    void Advance();

    Ref<NSEnumerator> enumerator_;  // Nil once the walk has ended
    std::shared_ptr<const void> keep_;
  };

 private:
  // The framework's iterator operations, reached only through Iterator.
  bool MoveNext();
  id Value();

  id iteratorvalue_ = nullptr;  // the element the last MoveNext fetched
};

}  // namespace Foundation
