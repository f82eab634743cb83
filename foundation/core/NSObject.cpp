/*
 * Ties a wrapper to its Objective-C object and forwards operations as messages. Default
 * construction runs from Allocate, which sends "alloc" to the class found by ObjCClass, through
 * Initialize, which sends "init", to the two-argument Constructor, which stores the pointer and
 * registers the wrapper in the shared object map. Answers that come back as wrappers enter through
 * that same Constructor. The destructor undoes both effects: it takes the map entry out and sends
 * one release.
 */
#include "foundation/core/NSObject.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSMethodSignature.h"
#include "foundation/NSNumber.h"
#include "foundation/NSString.h"
#include "foundation/core/ObjectMap.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Exceptions.h"

namespace Foundation {

using objc::BOOL;
using objc::Send;

NSObject::~NSObject() {
  id object = NSObject::Operator_Convert();
  // A newer wrapper around the same object has replaced this entry, and then it must stay. Removal
  // comes before the release, which may free the object and let its address be used again.
  if (object != nullptr) ObjectMap().RemoveIfNames(object, this);
  NSObject::Release();
}

id NSObject::Allocate() { return Alloc(ObjCClass()); }

void NSObject::Autorelease() { Send(id_, "autorelease"); }

Class NSObject::ClassObjectID() { return Send<Class>(id_, "class"); }

void NSObject::Constructor() { Initialize(Allocate()); }

void NSObject::Constructor(id object, bool owned) {
  // The map holds plain pointers: an entry under an earlier object must go.
  if (id_ != nullptr && id_ != object) ObjectMap().RemoveIfNames(id_, this);
  // Adopting takes over a reference the caller already holds, while retain adds a new one; the
  // destructor's single release pays back either.
  id_ = owned ? object : Send<id>(object, "retain");
  if (object == nullptr) return;
  ObjectMap().Put(object, this);
}

// "init" consumes the reference from "alloc" and may answer a different object, so its answer is
// adopted, not the pointer passed in.
void NSObject::Initialize(id object) { Constructor(Send<id>(object, "init"), true); }

Ref<NSMethodSignature> NSObject::MethodSignatureForSelector(SEL selector) {
  Ref<NSMethodSignature> result = Blank<NSMethodSignature>();
  id answer = Send<id>(id_, "methodSignatureForSelector:", selector);
  result->Constructor(answer, false);
  return result;
}

id NSObject::MutableCopy() { return Send<id>(id_, "mutableCopy"); }

Ref<NSPropertyList> NSObject::NSPropertyListValue() {
  // Real objects are instances of private subclasses (a constant string, a
  // mutable array...), so the kind decides, in this order, not the exact name.
  static Foundation::ClassRef array{"NSArray"}, dictionary{"NSDictionary"}, string{"NSString"},
      data{"NSData"}, date{"NSDate"}, number{"NSNumber"};
  const id object = Operator_Convert();
  const auto is = [object](Foundation::ClassRef& cls) {
    return Send<BOOL>(object, "isKindOfClass:", cls()) != objc::NO;
  };
  // The new wrapper retains the object for itself, so it may outlive this one. A class is looked
  // up only when its test is reached.
  if (is(array)) return New<NSArray>(object, false);
  if (is(dictionary)) return New<NSDictionary>(object, false);
  if (is(string)) return New<NSString>(object, false);
  if (is(data)) return New<NSData>(object, false);
  if (is(date)) return New<NSDate>(object, false);
  if (is(number)) return New<NSNumber>(object, false);
  throw TypeMismatchException();
}

Class NSObject::ObjCClass() {
  // Only a class that was found is kept; after a nil result the next call works the name out
  // again.
  if (cls_ != nullptr) return cls_;
  std::string name;
  // A non-empty name from the event wins over the C++ class name.
  if (ObjCClassName.HasHandlers()) name = ObjCClassName.Raise(*this).ToUTF8();
  if (name.empty()) {
    int status = 0;
    // typeid sees the most derived class, so a subclass gets its own name without overriding
    // anything. The demangled text is allocated with malloc and must go back through free.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) {
      name = demangled;
      // The class's own name, without its namespace ("module").
      std::size_t colon = name.rfind("::");
      // For "Foundation::NSData" the last "::" is at 10, so 12 characters go and "NSData" remains.
      if (colon != std::string::npos) name.erase(0, colon + 2);
    } else {
      SystemLog(1004, "Foundation.NSObject.ObjCClass: Introspection.GetType returned nil.");
    }
    std::free(demangled);
  }
  cls_ = NSClassFromString(name);
  return cls_;
}

int64_t NSObject::Operator_Compare(const Ref<NSObject>& other) {
  // A wrapper sorts after Nil, even when it wraps nil itself.
  if (!other) return 1;
  // Identity decides: two wrappers around one object give 0. The unsigned difference is read as
  // signed, so 0x1000 against 0x1010 gives -16.
  return static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(Operator_Convert()) -
                              reinterpret_cast<std::uintptr_t>(other->Operator_Convert()));
}

id NSObject::Operator_Convert() { return id_; }

void NSObject::PerformSelectorOnMainThread(const Ref<NSString>& name, const Ref<NSObject>& argument,
                                           bool wait) {
  if (!argument) throw NilObjectException();
  // Cocoa would be handed the nil selector.
  if (name == Nil)
    throw NilObjectException("Foundation.NSObject.PerformSelectorOnMainThread: selector name cannot be nil.");
  Send(id_, "performSelectorOnMainThread:withObject:waitUntilDone:", NSSelectorFromString(name),
       argument->Operator_Convert(), wait);
}

// Leaves id_ and the map entry in place, and the destructor still sends its own release, so a
// direct call must be matched by an extra reference such as one from Retain.
void NSObject::Release() { Send(id_, "release"); }

bool NSObject::RespondsToSelector(const Ref<NSString>& name) {
  return Send<BOOL>(id_, "respondsToSelector:", NSSelectorFromString(name)) != objc::NO;
}

void NSObject::Retain() { id_ = Send<id>(id_, "retain"); }

void NSObject::setValueForKey(bool value, const String& key) {
  // Key-value coding takes objects, so the bool is boxed; the local wrapper keeps the box alive
  // during the message.
  Ref<NSNumber> number = NSNumber::CreateWithBoolean(value);
  CFString name(key);
  Send(id_, "setValue:forKey:", number->Operator_Convert(), name);
}

Ref<NSObject> NSObject::ValueForKey(const String& key) {
  Ref<NSObject> result = Blank<NSObject>();
  CFString name(key);
  id answer = Send<id>(id_, "valueForKey:", name);
  result->Constructor(answer, false);
  return result;
}

String NSObject::Description() { return String::FromCFString(Send<id>(id_, "description")); }

id NSObject::Alloc(Class cls) { return Send<id>(cls, "alloc"); }

Ref<NSObject> NSObject::Get(id object) { return ObjectMap().Get(object); }

bool NSObject::ClassRespondsToSelector(Class cls, const Ref<NSString>& name) {
  if (name == Nil) return false;
  return Send<BOOL>(cls, "respondsToSelector:", NSSelectorFromString(name)) != objc::NO;
}

String NSObject::HexPtr(const void* pointer) {
  char text[32];
  // Pads to 16 uppercase digits: 0x1A2B becomes 0000000000001A2B.
  std::snprintf(text, sizeof text, "%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(pointer));
  return String(text);
}

namespace {
// Made before any code runs and never destroyed: wrappers may go during
// the process's own exit.
union MapStorage {
  // As a union member the table is not destroyed automatically, and the empty destructor below
  // leaves it alone.
  ObjectMapTable map;
  constexpr MapStorage() : map() {}
  ~MapStorage() {}
};
constinit MapStorage g_object_map;
}  // namespace

ObjectMapTable& NSObject::ObjectMap() { return g_object_map.map; }

}  // namespace Foundation
