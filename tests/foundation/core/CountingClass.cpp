/*
 * Registers an Objective-C class at run time whose methods add to counters and, for most messages,
 * then hand the call to NSObject's own implementation, so that instances are still allocated,
 * retained and freed normally. The counters live in one file-level record shared by the method
 * bodies; Seen exposes it by reference and Reset puts it back to its defaults. CountingClass must
 * have run before anything can be counted, and NewCountingObject sees to that itself.
 */
#include "tests/foundation/core/CountingClass.h"

extern "C" {
Class objc_allocateClassPair(Class super_class, const char* name, std::size_t extra);
void objc_registerClassPair(Class cls);
objc::BOOL class_addMethod(Class cls, SEL selector, objc::IMP imp, const char* types);
Class objc_getMetaClass(const char* name);
Class objc_getClass(const char* name);
objc::IMP class_getMethodImplementation(Class cls, SEL selector);
}

namespace testing_objc {

using objc::BOOL;
using objc::Send;

namespace {

Counts counts;

Class Root() { return objc_getClass("NSObject"); }

// Looks the method up on the class given, not on the receiver. Asking the receiver would find the
// counting method again and recurse without end. The cast is unchecked, so Fn must match the real
// signature.
template <class Fn>
Fn Super(Class cls, const char* selector) {
  return reinterpret_cast<Fn>(class_getMethodImplementation(cls, objc::Selector(selector)));
}

id Alloc(id self, SEL sel) {
  ++counts.alloc;
  return Super<id (*)(id, SEL)>(objc_getMetaClass("NSObject"), "alloc")(self, sel);
}
id Retain(id self, SEL sel) {
  ++counts.retain;
  return Super<id (*)(id, SEL)>(Root(), "retain")(self, sel);
}
void Release(id self, SEL sel) {
  ++counts.release;
  Super<void (*)(id, SEL)>(Root(), "release")(self, sel);
}
void Dealloc(id self, SEL sel) {
  ++counts.dealloc;
  Super<void (*)(id, SEL)>(Root(), "dealloc")(self, sel);
}
BOOL RespondsToSelector(id self, SEL sel, SEL asked) {
  ++counts.respondsToSelector;
  counts.lastSelectorWasNil = asked == nullptr;
  return Super<BOOL (*)(id, SEL, SEL)>(Root(), "respondsToSelector:")(self, sel, asked);
}
BOOL ClassRespondsToSelector(id self, SEL sel, SEL asked) {
  ++counts.classRespondsToSelector;
  counts.lastSelectorWasNil = asked == nullptr;
  return Super<BOOL (*)(id, SEL, SEL)>(objc_getMetaClass("NSObject"),
                                       "respondsToSelector:")(self, sel, asked);
}
// Records the call without forwarding it: NSObject would raise for a key the class does not
// define.
void SetValueForKey(id, SEL, id value, id key) {
  ++counts.setValueForKey;
  counts.lastValueClass = value ? ClassNameOf(value) : "";
  counts.lastValueBool = Send<BOOL>(value, "boolValue") != objc::NO;
  counts.lastKey = objc::Utf8Of(key);
}
void PerformOnMainThread(id, SEL, SEL, id, BOOL) { ++counts.performOnMainThread; }

template <class F>
void Add(Class cls, const char* selector, F fn, const char* types) {
  class_addMethod(cls, objc::Selector(selector), reinterpret_cast<objc::IMP>(fn), types);
}

}  // namespace

Counts& Seen() { return counts; }
void Reset() { counts = Counts{}; }

Class CountingClass() {
  // The static initialiser runs once, so later calls answer the same class and the name is
  // registered a single time.
  static Class cls = [] {
    Class c = objc_allocateClassPair(Root(), "LumetraCountingObject", 0);
    objc_registerClassPair(c);  // methods may be added afterwards; the metaclass is found then
    Class meta = objc_getMetaClass("LumetraCountingObject");
    // The type string gives the return type, then self, the selector and the arguments. Class
    // methods are added to the metaclass.
    Add(meta, "alloc", &Alloc, "@@:");
    Add(meta, "respondsToSelector:", &ClassRespondsToSelector, "C@::");
    Add(c, "retain", &Retain, "@@:");
    Add(c, "release", &Release, "v@:");
    Add(c, "dealloc", &Dealloc, "v@:");
    Add(c, "respondsToSelector:", &RespondsToSelector, "C@::");
    Add(c, "setValue:forKey:", &SetValueForKey, "v@:@@");
    Add(c, "performSelectorOnMainThread:withObject:waitUntilDone:", &PerformOnMainThread, "v@::@C");
    return c;
  }();
  return cls;
}

id NewCountingObject() { return Send<id>(Send<id>(CountingClass(), "alloc"), "init"); }

Class RegisterClass(const char* name) {
  Class c = objc_allocateClassPair(Root(), name, 0);
  objc_registerClassPair(c);
  return c;
}

id Retained(id object) { return Send<id>(object, "retain"); }

objc::NSUInteger RetainCount(id object) { return Send<objc::NSUInteger>(object, "retainCount"); }

std::string ClassNameOf(id object) { return objc::ClassName(Send<Class>(object, "class")); }

}  // namespace testing_objc
