/*
 * Carries out the array operations by sending messages to the wrapped Cocoa array and wrapping
 * what comes back. A member first takes the receiver from Operator_Convert(), then turns its
 * arguments into object pointers, and only then sends. The constructors end in the inherited
 * Constructor(id, bool), where true hands over the reference that the init message returned.
 * Range-for runs through begin(), GetIterator() and Enumerator().
 */
#include "foundation/NSArray.h"

#include "foundation/NSMutableIndexSet.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::BOOL;
using objc::NSUInteger;
using objc::Send;

namespace detail {

Ref<NSArray> ArrayOrEmpty(const Ref<NSArray>& array) {
  // Only a Nil reference is replaced; a wrapper around nil is passed on as it is.
  if (array) return array;
  return New<NSArray>(std::vector<Ref<NSObject>>{});
}

}  // namespace detail

using detail::ArrayOrEmpty;

// Calls through either base class reach this one override and so get the same pointer.
id NSArray::Operator_Convert() { return NSObject::Operator_Convert(); }

Ref<NSArray> NSArray::ArrayByAddingObject(const Ref<NSObject>& object) {
  return MadeFirst<NSArray>(Operator_Convert(), "arrayByAddingObject:", PointerOrNil(object));
}

Ref<NSArray> NSArray::ArrayByAddingObjectsFromArray(const Ref<NSArray>& other) {
  id self = Operator_Convert();
  Ref<NSArray> array = ArrayOrEmpty(other);
  return MadeFirst<NSArray>(self, "arrayByAddingObjectsFromArray:", array->Operator_Convert());
}

// The wrapper takes the result of the init message, not the allocated object, because a Cocoa
// initializer may answer a different object.
void NSArray::Constructor(const Ref<NSArray>& array) {
  Ref<NSArray> source = ArrayOrEmpty(array);
  id object = Allocate();
  Constructor(Send<id>(object, "initWithArray:", source->Operator_Convert()), true);
}

void NSArray::Constructor(const Ref<NSArray>& array, bool copyItems) {
  Ref<NSArray> source = ArrayOrEmpty(array);
  id object = Allocate();
  Constructor(Send<id>(object, "initWithArray:copyItems:", source->Operator_Convert(), copyItems),
              true);
}

void NSArray::Constructor(const std::vector<Ref<NSObject>>& objects) {
  // The plain C array of object pointers that "initWithObjects:count:" reads.
  Ref<MemoryBlock> buffer = New<MemoryBlock>(objects.size() * sizeof(id));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The check runs before Allocate(), so a Nil element leaves no half-made Cocoa array behind.
    if (!objects[i]) throw NilObjectException();
    // Pointers lie back to back: with 8-byte pointers, three elements take 24 bytes at offsets 0,
    // 8 and 16.
    buffer->SetPtr(i * sizeof(id), objects[i]->Operator_Convert());
  }
  id object = Allocate();
  Constructor(Send<id>(object, "initWithObjects:count:", static_cast<const id*>(buffer->Data()),
                       static_cast<NSUInteger>(objects.size())),
              true);
}

void NSArray::Constructor(const Ref<NSURL>& url) {
  if (!url) throw NilObjectException("NSArray.Constructor: NSURL argument cannot be nil.");
  id object = Allocate();
  Constructor(Send<id>(object, "initWithContentsOfURL:", url->Operator_Convert()), true);
}

bool NSArray::ContainsObject(const Ref<NSObject>& object) {
  return Send<BOOL>(Operator_Convert(), "containsObject:", PointerOrNil(object)) != objc::NO;
}

Ref<NSArray> NSArray::Copy() {
  // The wrapper exists before "copy" is sent, so failing to make it cannot strand an owned
  // reference.
  Ref<NSArray> result = Blank<NSArray>();
  // "copy" answers a reference the caller owns: adopted.
  result->Constructor(Send<id>(Operator_Convert(), "copy"), true);
  return result;
}

Ref<NSEnumerator> NSArray::Enumerator() {
  return MadeFirst<NSEnumerator>(Operator_Convert(), "objectEnumerator");
}

// NSNotFound is a large positive number, so test for absence against it and not against a negative
// value.
uint64_t NSArray::IndexOf(const Ref<NSObject>& object) {
  return Send<NSUInteger>(Operator_Convert(), "indexOfObject:", PointerOrNil(object));
}

uint64_t NSArray::IndexOf(const Ref<NSObject>& object, NSRange range) {
  id self = Operator_Convert();
  id target = PointerOrNil(object);
  // GNUstep's "indexOfObject:inRange:" crashes the process on a nil object.
  // An array holds no nil, so nil is found nowhere; the identity search
  // still checks the range as Cocoa does.
  if (target == nullptr) return Send<NSUInteger>(self, "indexOfObjectIdenticalTo:inRange:", target, range);
  return Send<NSUInteger>(self, "indexOfObject:inRange:", target, range);
}

// Compares pointers, not contents: an equal but distinct string is found by IndexOf and missed
// here.
uint64_t NSArray::IndexOfObjectIdentical(const Ref<NSObject>& object) {
  return Send<NSUInteger>(Operator_Convert(), "indexOfObjectIdenticalTo:", PointerOrNil(object));
}

uint64_t NSArray::IndexOfObjectIdentical(const Ref<NSObject>& object, NSRange range) {
  return Send<NSUInteger>(Operator_Convert(), "indexOfObjectIdenticalTo:inRange:",
                          PointerOrNil(object), range);
}

bool NSArray::IsEqual(const Ref<NSArray>& other) {
  id self = Operator_Convert();
  // A Nil argument therefore equals an array with no elements.
  Ref<NSArray> array = ArrayOrEmpty(other);
  return Send<BOOL>(self, "isEqualToArray:", array->Operator_Convert()) != objc::NO;
}

Ref<NSString> NSArray::Join(const Ref<NSString>& separator) {
  id self = Operator_Convert();
  Ref<NSString> between = separator ? separator : Convert<NSString>(String());
  return MadeFirst<NSString>(self, "componentsJoinedByString:", between->Operator_Convert());
}

id NSArray::LastValue() { return Send<id>(Operator_Convert(), "lastObject"); }

Ref<NSEnumerator> NSArray::ReverseEnumerator() {
  return MadeFirst<NSEnumerator>(Operator_Convert(), "reverseObjectEnumerator");
}

Ref<NSArray> NSArray::Subarray(NSRange range) {
  return MadeFirst<NSArray>(Operator_Convert(), "subarrayWithRange:", range);
}

id NSArray::Value(int64_t index) {
  id self = Operator_Convert();
  // The sign is tested before the cast, which would turn -1 into a huge unsigned index. With three
  // elements, 2 passes and 3 throws.
  if (index < 0 || index >= Count()) throw OutOfBoundsException();
  return Send<id>(self, "objectAtIndex:", static_cast<NSUInteger>(index));
}

Ref<NSArray> NSArray::Values(const std::vector<uint64_t>& indexes) {
  id self = Operator_Convert();
  Ref<NSMutableIndexSet> set = New<NSMutableIndexSet>();
  // An index set is sorted and holds no duplicates, so {3, 1, 3} yields the elements at 1 and 3,
  // in that order.
  for (uint64_t index : indexes) set->Add(index);
  return MadeFirst<NSArray>(self, "objectsAtIndexes:", set->Operator_Convert());
}

bool NSArray::Write(const Ref<NSURL>& url, bool atomically) {
  return Send<BOOL>(Operator_Convert(), "writeToURL:atomically:", PointerOrNil(url), atomically) !=
         objc::NO;
}

// The count is made signed so that Value can compare it with a signed index.
int64_t NSArray::Count() { return static_cast<int64_t>(Send<NSUInteger>(Operator_Convert(), "count")); }

// A new enumerator is made at each call, so nested loops over one array do not disturb each other.
// shared_from_this() needs the array to be owned by a shared reference already.
NSEnumerator::Iterator NSArray::begin() {
  return NSEnumerator::Iterator(GetIterator(), shared_from_this());
}

Ref<NSEnumerator> NSArray::GetIterator() { return Enumerator(); }

}  // namespace Foundation
