/*
 * Bridges String names and wrappers to the runtime's raw classes, selectors and exported
 * constants.
 */
#include "foundation/core/Functions.h"

#include "foundation/NSString.h"
#include "platform/objc/Messaging.h"

namespace Foundation {

Class NSClassFromString(const String& name) {
  CFString text(name);
  return objc::ClassFromString(text);
}

SEL NSSelectorFromString(const Ref<NSString>& name) {
  if (name == Nil) return nullptr;
  return NSSelectorFromString(name->Operator_Convert());
}

SEL NSSelectorFromString(id name) { return objc::SelectorFromString(name); }

id NSStringFromClass(Class cls) { return objc::StringFromClass(cls); }

void* ResolveConstant(const String& symbol) {
  const std::string name = symbol.ToUTF8();
  // A zero byte inside the name would end c_str() early and look up a shorter symbol.
  if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
  return objc::FoundationDataSymbol(name.c_str());
}

Ref<NSString> LoadNSString(const String& symbol) {
  void* address = ResolveConstant(symbol);
  Ref<NSString> result = Blank<NSString>();
  // The symbol's address is that of a variable holding the string pointer, hence the one
  // dereference.
  id constant = address ? *static_cast<id*>(address) : nullptr;
  result->Constructor(constant, false);
  return result;
}

}  // namespace Foundation
