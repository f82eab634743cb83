// A test-only Objective-C class, registered at run time, that counts the
// messages a test must see. Its instances are real GNUstep objects.
#pragma once

#include <string>

#include "platform/objc/Messaging.h"

namespace testing_objc {

struct Counts {
  int alloc = 0;
  int retain = 0;
  int release = 0;
  int dealloc = 0;
  int respondsToSelector = 0;       // instance method
  int classRespondsToSelector = 0;  // class method
  bool lastSelectorWasNil = false;
  int setValueForKey = 0;
  std::string lastValueClass;  // "" for nil
  bool lastValueBool = true;
  std::string lastKey;
  int performOnMainThread = 0;
};

// The counters, reset by Reset().
Counts& Seen();
void Reset();

// The class "LumetraCountingObject" (a subclass of NSObject), registered on
// first use.
Class CountingClass();
// A new instance made with alloc and init (+1, the caller owns it).
id NewCountingObject();

// Registers a bare subclass of NSObject with this name; answers it.
Class RegisterClass(const char* name);

// Small helpers over Cocoa.
id Retained(id object);  // "retain", for objects made by factories
objc::NSUInteger RetainCount(id object);
std::string ClassNameOf(id object);

}  // namespace testing_objc
