// Drawing and measuring through AppKit's string additions, which this
// platform's AppKit layer puts in place at start-up.
#include "foundation/NSDictionary.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"

namespace Foundation {

using objc::Send;

void NSString::Draw(NSPoint point, const Ref<NSDictionary>& attributes) {
  id with = PointerOrNil(attributes);
  Send(Operator_Convert(), "drawAtPoint:withAttributes:", point, with);
}

void NSString::Draw(NSRect rect, int64_t options, const Ref<NSDictionary>& attributes) {
  id with = PointerOrNil(attributes);
  Send(Operator_Convert(), "drawWithRect:options:attributes:", rect, objc::NSInteger{options}, with);
}

void NSString::Draw(NSRect rect, const Ref<NSDictionary>& attributes) {
  id with = PointerOrNil(attributes);
  Send(Operator_Convert(), "drawInRect:withAttributes:", rect, with);
}

NSSize NSString::BoundingSize(const Ref<NSDictionary>& attributes) {
  id with = PointerOrNil(attributes);
  return Send<NSSize>(Operator_Convert(), "sizeWithAttributes:", with);
}

NSRect NSString::BoundingRect(NSSize size, int64_t options, const Ref<NSDictionary>& attributes) {
  // Measured with an empty dictionary in place of none; released on return.
  Ref<NSDictionary> with = attributes ? attributes : New<NSDictionary>();
  id self = Operator_Convert();
  // A nil receiver answers the zero rectangle.
  return Send<NSRect>(self, "boundingRectWithSize:options:attributes:", size, objc::NSInteger{options},
                      with->Operator_Convert());
}

}  // namespace Foundation
