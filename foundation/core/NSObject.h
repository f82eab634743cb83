// The root of every wrapper: one Objective-C object per wrapper, one strong
// reference owned by it, and a process-wide map from object pointers to the
// wrapper most recently constructed around each.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/ClassRef.h"
#include "foundation/core/Functions.h"
#include "foundation/core/NSPropertyList.h"
#include "foundation/core/Ref.h"
#include "foundation/core/String.h"
#include "foundation/core/Structures.h"
#include "platform/core/Event.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/Runtime.h"

namespace Foundation {

class NSMethodSignature;
class NSString;
class ObjectMapTable;

class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  // Wraps nil until a Constructor runs; make wrappers with New<T> or Blank<T>.
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  // Leaves the object map if it still names this wrapper, then one "release".
  virtual ~NSObject();

  // The nineteen operations (the destructor is the C++ one above).
  virtual id Allocate();                      // alloc of ObjCClass(), raw +1
  virtual void Autorelease();
  virtual Class ClassObjectID();              // "class", raw
  virtual void Constructor();                 // alloc + init of the class, adopted
  virtual void Constructor(id object, bool owned);  // owned: adopt; else retain
  virtual void Initialize(id object);         // "init" to object, adopted
  virtual Ref<NSMethodSignature> MethodSignatureForSelector(SEL selector);  // made first
  virtual id MutableCopy();                   // raw +1
  virtual Ref<NSPropertyList> NSPropertyListValue();
  virtual Class ObjCClass();
  virtual int64_t Operator_Compare(const Ref<NSObject>& other);
  virtual id Operator_Convert();
  virtual void PerformSelectorOnMainThread(const Ref<NSString>& name, const Ref<NSObject>& argument,
                                           bool wait);
  virtual void Release();
  virtual bool RespondsToSelector(const Ref<NSString>& name);
  virtual void Retain();
  virtual void setValueForKey(bool value, const String& key);
  virtual Ref<NSObject> ValueForKey(const String& key);  // made first

  // "description" as text.
  String Description();

  // Lets a subclass name its Cocoa class; no class of the system handles it.
  Event<NSObject, String()> ObjCClassName;

  // "alloc" to cls, raw +1; nil answers nil.
  static id Alloc(Class cls);
  // The live wrapper registered for the pointer, or Nil.
  static Ref<NSObject> Get(id object);

 protected:
  // False without a message for a Nil name or one that equals Nil.
  static bool ClassRespondsToSelector(Class cls, const Ref<NSString>& name);

 private:
  friend struct NSObjectProbe;  // tests
  static String HexPtr(const void* pointer);
  static ObjectMapTable& ObjectMap();

  id id_ = nullptr;
  Class cls_ = nullptr;
};

}  // namespace Foundation
