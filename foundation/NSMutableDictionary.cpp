/*
 * Builds and edits a Cocoa mutable dictionary by sending it Objective-C messages. Constructors put
 * the resulting object into this wrapper through the inherited Constructor(id, bool): true adopts
 * an object from alloc and init, false retains one that a class message answered. The static
 * creators pass the answer through Tested instead, so failure shows as Nil and not as a wrapper
 * around nil. The editing methods change the wrapped object in place, so other holders of that
 * object see the change.
 */
#include "foundation/NSMutableDictionary.h"

#include "foundation/NSArray.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "foundation/core/Results.h"
#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::NSUInteger;
using objc::Send;

// The qualified call skips virtual dispatch; an unqualified one would call this override again
// without end.
id NSMutableDictionary::Operator_Convert() { return NSObject::Operator_Convert(); }

void NSMutableDictionary::Constructor(const Ref<NSArray>& keys, const Ref<NSArray>& values) {
  // Both arrays are converted before Allocate, so a Nil one raises while there is no new object to
  // leak.
  id objects = values->Operator_Convert();
  id forKeys = keys->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithObjects:forKeys:", objects, forKeys), true);
}

void NSMutableDictionary::Constructor(const Ref<NSObject>& key, const Ref<NSObject>& value) {
  id forKey = key->Operator_Convert();
  id object = value->Operator_Convert();
  // Cocoa takes the value before the key, the reverse of this parameter order.
  Constructor(Send<id>(ClassRef(), "dictionaryWithObject:forKey:", object, forKey), false);
}

namespace {

// A capacity is an unsigned 32-bit count: its low 32 bits, zero-extended to
// Cocoa's word; a negative one counts as 0.
NSUInteger CapacityCount(int64_t capacity) {
  // For example, 4294967301 (2^32 + 5) gives 5, and -1 gives 0 where the cast alone would give
  // 4294967295.
  return capacity < 0 ? 0 : NSUInteger{static_cast<uint32_t>(capacity)};
}

}  // namespace

void NSMutableDictionary::Constructor(int64_t capacity) {
  Class cls = NSClassFromString("NSMutableDictionary");
  Constructor(Send<id>(cls, "dictionaryWithCapacity:", CapacityCount(capacity)), false);
}

void NSMutableDictionary::Constructor(const Ref<NSDictionary>& dictionary) {
  id other = dictionary->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithDictionary:", other), true);
}

// With copyItems true Cocoa copies each value, so the values must support copying; with false both
// dictionaries share them.
void NSMutableDictionary::Constructor(const Ref<NSDictionary>& dictionary, bool copyItems) {
  id other = dictionary->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithDictionary:copyItems:", other, copyItems), true);
}

void NSMutableDictionary::Constructor(const Ref<NSURL>& url) {
  id location = url->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithContentsOfURL:", location), true);
}

Ref<NSMutableDictionary> NSMutableDictionary::Create() {
  return Tested<NSMutableDictionary>(Send<id>(ClassRef(), "dictionary"));
}

Ref<NSMutableDictionary> NSMutableDictionary::CreateWithCapacity(int64_t capacity) {
  return Tested<NSMutableDictionary>(Send<id>(ClassRef(), "dictionaryWithCapacity:", CapacityCount(capacity)));
}

Ref<NSMutableDictionary> NSMutableDictionary::CreateWithDictionary(const Ref<NSDictionary>& dictionary) {
  if (!dictionary) return Nil;
  return Tested<NSMutableDictionary>(
      Send<id>(ClassRef(), "dictionaryWithDictionary:", dictionary->Operator_Convert()));
}

Ref<NSMutableDictionary> NSMutableDictionary::CreateWithFile(const Ref<NSString>& path) {
  id file = path->Operator_Convert();
  return Tested<NSMutableDictionary>(Send<id>(ClassRef(), "dictionaryWithContentsOfFile:", file));
}

Ref<NSMutableDictionary> NSMutableDictionary::CreateWithObject(id key, id value) {
  return Tested<NSMutableDictionary>(Send<id>(ClassRef(), "dictionaryWithObject:forKey:", value, key));
}

Ref<NSMutableDictionary> NSMutableDictionary::CreateWithURL(const Ref<NSURL>& url) {
  if (!url) return Nil;
  return Tested<NSMutableDictionary>(Send<id>(ClassRef(), "dictionaryWithContentsOfURL:", url->Operator_Convert()));
}

// Where a key is in both dictionaries, the value from d replaces the present one.
void NSMutableDictionary::AddEntries(const Ref<NSDictionary>& d) {
  if (!d) throw NilObjectException("Foundation.NSMutableDictionary.AddEntries: d cannot be nil.");
  Send(Operator_Convert(), "addEntriesFromDictionary:", d->Operator_Convert());
}

void NSMutableDictionary::Clear() { Send(Operator_Convert(), "removeAllObjects"); }

Ref<NSDictionary> NSMutableDictionary::Operator_Add(const Ref<NSDictionary>& d) {
  AddEntries(d);
  // shared_from_this shares the existing ownership, so this wrapper must already be held by a
  // shared pointer.
  return Ref<NSDictionary>(std::static_pointer_cast<NSDictionary>(shared_from_this()));
}

void NSMutableDictionary::Remove(const Ref<NSArray>& keys) {
  if (!keys) return;
  Send(Operator_Convert(), "removeObjectsForKeys:", keys->Operator_Convert());
}

void NSMutableDictionary::Remove(id key) { Send(Operator_Convert(), "removeObjectForKey:", key); }

void NSMutableDictionary::RemoveAll() { Send(Operator_Convert(), "removeAllObjects"); }

// Entries whose keys are not in d are dropped, unlike with AddEntries; a Nil d leaves the contents
// as they were.
void NSMutableDictionary::Replace(const Ref<NSDictionary>& d) {
  if (!d) return;
  Send(Operator_Convert(), "setDictionary:", d->Operator_Convert());
}

void NSMutableDictionary::SetValue(const Ref<NSString>& key, id value) {
  id object = Operator_Convert();
  const String name = *key;
  // This local string must live until the message returns; the dictionary copies its keys, so it
  // can be released afterwards.
  CFString text(name);
  Send(object, "setObject:forKey:", value, text.get());
}

void NSMutableDictionary::SetValue(id key, id value) { Send(Operator_Convert(), "setObject:forKey:", value, key); }

}  // namespace Foundation
