// Wrapper of a Cocoa string.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSString : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  using NSObject::Operator_Compare;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;
  // From text: "stringWithString:", retained. A String without an encoding
  // raises UnsupportedFormatException.
  void Operator_Convert(const String& text);
  // To text: "" for a length of 0 (also for a wrapper around nil).
  operator String();

  // "compare:" with the other's string, or with nil when the other is Nil or
  // wraps nil. Against such an other the answer needs no message: 0 when this
  // wrapper wraps nil too, else 1 (Cocoa raises on "compare:" with nil).
  int64_t Operator_Compare(const Ref<NSString>& other);

 private:
  static inline Foundation::ClassRef ClassRef{"NSString"};
};

}  // namespace Foundation
