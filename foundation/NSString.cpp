#include "foundation/NSString.h"

#include "platform/core/Exceptions.h"

namespace Foundation {

id NSString::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSString::Operator_Convert(const String& text) {
  if (!text.Encoding()) throw UnsupportedFormatException("Unable to convert string with nil encoding.");
  CFString string(text);
  Constructor(objc::Send<id>(ClassRef(), "stringWithString:", string), false);
}

NSString::operator String() {
  id object = Operator_Convert();
  if (objc::Send<objc::NSUInteger>(object, "length") == 0) return String();
  return String::FromCFString(object);
}

int64_t NSString::Operator_Compare(const Ref<NSString>& other) {
  id mine = Operator_Convert();
  id theirs = other ? other->Operator_Convert() : nullptr;
  // Cocoa raises on "compare:" with nil: a wrapper around nil equals Nil.
  if (theirs == nullptr) return mine == nullptr ? 0 : 1;
  return objc::Send<objc::NSInteger>(mine, "compare:", theirs);
}

}  // namespace Foundation
