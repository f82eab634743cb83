// Making Objective-C classes at run time from C++, and reading the main
// bundle's Info dictionary, for the AppKit stand-ins.
#pragma once

#include <optional>
#include <string>

#include "platform/objc/Messaging.h"

namespace AppKit::detail {

// A new subclass of NSObject, registered; nullptr when the name is taken.
Class MakeClass(const char* name);
// Adds an instance method (on cls) or a class method (on its metaclass).
void AddInstanceMethod(Class cls, const char* selector, objc::IMP imp, const char* types);
void AddClassMethod(Class cls, const char* selector, objc::IMP imp, const char* types);

Class LookUpClass(const char* name);  // nullptr when absent
bool IsKindOf(id object, const char* class_name);

// A non-empty text of the main bundle's Info dictionary.
std::optional<std::string> InfoText(const std::string& key);
// CFBundleName, else the name of the executable.
std::string ApplicationName();

}  // namespace AppKit::detail
