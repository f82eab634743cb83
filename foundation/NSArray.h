// Wrapper of a Cocoa immutable array. Elements are handed out as raw object
// pointers; the caller wraps each in the class it expects. Iterable:
//   for (id element : array) ...   // array: Ref<NSArray>, in index order
#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <vector>

#include "foundation/NSEnumerator.h"
#include "foundation/core/NSObject.h"

namespace Foundation {

class NSString;
class NSURL;

class NSArray : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // Object results are made first: a nil answer gives a wrapper around nil.
  // "Sent as nil": a Nil wrapper argument travels as the nil pointer.
  virtual Ref<NSArray> ArrayByAddingObject(const Ref<NSObject>& object);  // sent as nil
  virtual Ref<NSArray> ArrayByAddingObjectsFromArray(const Ref<NSArray>& other);  // Nil: empty
  // "initWithArray:", adopted; a Nil array stands for an empty one.
  virtual void Constructor(const Ref<NSArray>& array);
  // "initWithArray:copyItems:", adopted; a Nil array stands for an empty one.
  virtual void Constructor(const Ref<NSArray>& array, bool copyItems);
  // "initWithObjects:count:", adopted. A Nil element raises NilObjectException
  // before anything is allocated.
  virtual void Constructor(const std::vector<Ref<NSObject>>& objects);
  // "initWithContentsOfURL:", adopted; a Nil URL raises NilObjectException.
  virtual void Constructor(const Ref<NSURL>& url);
  // The elements given one by one, handed to the list form.
  template <class... T>
    requires(sizeof...(T) > 0 && (std::derived_from<T, NSObject> && ...))
  void Constructor(const Ref<T>&... objects) {
    Constructor(std::vector<Ref<NSObject>>{Ref<NSObject>(objects)...});
  }
  virtual bool ContainsObject(const Ref<NSObject>& object);  // sent as nil
  virtual Ref<NSArray> Copy();                                // "copy", adopted
  virtual Ref<NSEnumerator> Enumerator();                     // index order
  // The searches answer Cocoa's index unchanged: NSNotFound when absent.
  virtual uint64_t IndexOf(const Ref<NSObject>& object);
  virtual uint64_t IndexOf(const Ref<NSObject>& object, NSRange range);
  virtual uint64_t IndexOfObjectIdentical(const Ref<NSObject>& object);
  virtual uint64_t IndexOfObjectIdentical(const Ref<NSObject>& object, NSRange range);
  virtual bool IsEqual(const Ref<NSArray>& other);  // Nil: empty
  // "componentsJoinedByString:"; a Nil separator joins with nothing between.
  virtual Ref<NSString> Join(const Ref<NSString>& separator);
  virtual id LastValue();                        // raw; nil for an empty array
  virtual Ref<NSEnumerator> ReverseEnumerator();  // reverse index order
  virtual Ref<NSArray> Subarray(NSRange range);
  // "objectAtIndex:", raw. An index outside 0 to Count() - 1 raises
  // OutOfBoundsException and sends nothing more.
  virtual id Value(int64_t index);
  // "objectsAtIndexes:" with the indexes gathered in an index set.
  virtual Ref<NSArray> Values(const std::vector<uint64_t>& indexes);
  // "writeToURL:atomically:"; a Nil URL is sent as nil. Failure is false.
  virtual bool Write(const Ref<NSURL>& url, bool atomically);

  int64_t Count();  // "count"

  // Range-for over this array; the iterator keeps the array alive.
  NSEnumerator::Iterator begin();
  std::default_sentinel_t end() { return {}; }

 private:
  // The iterable operation: Enumerator()'s enumerator.
  Ref<NSEnumerator> GetIterator();
};

// Range-for over an array reference, a temporary one included:
//   for (id element : dictionary->AllKeys()) ...
// (The non-const forms let std::ranges see Ref<NSArray> as an input range.)
template <class T>
  requires std::derived_from<T, NSArray>
NSEnumerator::Iterator begin(const Ref<T>& array) {
  return array->begin();
}
template <class T>
  requires std::derived_from<T, NSArray>
NSEnumerator::Iterator begin(Ref<T>& array) {
  return array->begin();
}
template <class T>
  requires std::derived_from<T, NSArray>
std::default_sentinel_t end(const Ref<T>&) {
  return {};
}
template <class T>
  requires std::derived_from<T, NSArray>
std::default_sentinel_t end(Ref<T>&) {
  return {};
}

namespace detail {
// A Nil array argument stands for an empty array, released when the member returns.
Ref<NSArray> ArrayOrEmpty(const Ref<NSArray>& array);
}  // namespace detail

}  // namespace Foundation
