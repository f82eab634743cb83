#include "foundation/NSMutableDictionary.h"

#include "foundation/NSArray.h"

namespace Foundation {

using objc::NSUInteger;
using objc::Send;

id NSMutableDictionary::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSMutableDictionary::Constructor(const Ref<NSArray>& keys, const Ref<NSArray>& values) {
  CheckKeysAndValues(keys, values);  // the inherited checks, keys first
  id objects = values->Operator_Convert();
  id forKeys = keys->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithObjects:forKeys:", objects, forKeys), true);
}

void NSMutableDictionary::Constructor(const Ref<NSObject>& key, const Ref<NSObject>& value) {
  id forKey = key->Operator_Convert();
  id object = value->Operator_Convert();
  Constructor(Send<id>(ClassRef(), "dictionaryWithObject:forKey:", object, forKey), false);
}

void NSMutableDictionary::Constructor(int64_t capacity) {
  Class cls = NSClassFromString("NSMutableDictionary");
  const NSUInteger count = capacity < 0 ? 0 : static_cast<NSUInteger>(capacity);
  Constructor(Send<id>(cls, "dictionaryWithCapacity:", count), false);
}

}  // namespace Foundation
