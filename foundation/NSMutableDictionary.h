// Wrapper of a Cocoa mutable dictionary. It reads like the dictionary
// wrapper; the constructors that would otherwise make an immutable
// dictionary make a mutable one here.
#pragma once

#include <cstdint>

#include "foundation/NSDictionary.h"

namespace Foundation {

class NSMutableDictionary : public NSDictionary, public virtual NSPropertyList {
 public:
  using NSDictionary::Constructor;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // "alloc", then "initWithObjects:forKeys:", adopted. A Nil array raises
  // NilObjectException.
  void Constructor(const Ref<NSArray>& keys, const Ref<NSArray>& values) override;
  // "dictionaryWithObject:forKey:" to the mutable class, retained.
  void Constructor(const Ref<NSObject>& key, const Ref<NSObject>& value) override;
  // "dictionaryWithCapacity:", retained: an empty dictionary. The class is
  // looked up by name at each call; a negative capacity counts as 0.
  virtual void Constructor(int64_t capacity);

 private:
  static inline Foundation::ClassRef ClassRef{"NSMutableDictionary"};
};

}  // namespace Foundation
