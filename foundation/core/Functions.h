// The module functions: Cocoa classes, selectors and exported constants by name.
#pragma once

#include "foundation/core/Ref.h"
#include "foundation/core/String.h"
#include "platform/objc/Runtime.h"

namespace Foundation {

class NSString;

// The loaded class of that name, or nil.
Class NSClassFromString(const String& name);
// Nil for a Nil name or a string wrapper that equals Nil (one around nil);
// otherwise the selector of the wrapped string.
SEL NSSelectorFromString(const Ref<NSString>& name);
// The selector of a raw Cocoa string; nil gives nil.
SEL NSSelectorFromString(id name);
// The class's name as a raw Cocoa string, not retained; nil for nil.
id NSStringFromClass(Class cls);
// The address of a constant that Foundation exports under this symbol name,
// or nil: only pointer-sized data symbols of Foundation itself are answered.
void* ResolveConstant(const String& symbol);
// A string wrapper retaining the exported string constant, around nil when
// it is missing; never Nil. Resolved again at every call.
Ref<NSString> LoadNSString(const String& symbol);

}  // namespace Foundation
