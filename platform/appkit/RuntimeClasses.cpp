/*
 * Wraps the Objective-C runtime's C functions and reads texts of the main bundle by message.
 * MakeClass comes first for a new class, and methods are then added to the class it returns;
 * existing classes can be extended the same way.
 */
#include "platform/appkit/RuntimeClasses.h"

#include <QCoreApplication>
#include <QFileInfo>

extern "C" {
// Declared by hand, so the signatures must match the runtime's own: with C linkage the linker
// compares names only.
Class objc_allocateClassPair(Class super_class, const char* name, std::size_t extra);
void objc_registerClassPair(Class cls);
objc::BOOL class_addMethod(Class cls, SEL selector, objc::IMP imp, const char* types);
Class objc_getMetaClass(const char* name);
Class objc_lookUpClass(const char* name);
const char* class_getName(Class cls);
}

namespace AppKit::detail {

Class MakeClass(const char* name) {
  Class root = objc_lookUpClass("NSObject");
  if (!root || objc_lookUpClass(name)) return nullptr;
  Class cls = objc_allocateClassPair(root, name, 0);
  // Registration has to come before AddClassMethod, which finds the metaclass by the class's name.
  if (cls) objc_registerClassPair(cls);
  return cls;
}

void AddInstanceMethod(Class cls, const char* selector, objc::IMP imp, const char* types) {
  class_addMethod(cls, objc::Selector(selector), imp, types);
}

void AddClassMethod(Class cls, const char* selector, objc::IMP imp, const char* types) {
  class_addMethod(objc_getMetaClass(class_getName(cls)), objc::Selector(selector), imp, types);
}

Class LookUpClass(const char* name) { return objc_lookUpClass(name); }

bool IsKindOf(id object, const char* class_name) {
  Class cls = objc_lookUpClass(class_name);
  // Nil, or a class the runtime does not know, answers false without a message being sent.
  return object && cls && objc::Send<objc::BOOL>(object, "isKindOfClass:", cls) != objc::NO;
}

std::optional<std::string> InfoText(const std::string& key) {
  id bundle = objc::Send<id>(LookUpClass("NSBundle"), "mainBundle");
  id info = objc::Send<id>(bundle, "infoDictionary");
  objc::TempString name(key);
  id value = objc::Send<id>(info, "objectForKey:", name.get());
  if (!IsKindOf(value, "NSString")) return std::nullopt;
  std::string text = objc::Utf8Of(value);
  // Empty text counts as absent, so ApplicationName moves on to the executable's name.
  if (text.empty()) return std::nullopt;
  return text;
}

std::string ApplicationName() {
  if (auto name = InfoText("CFBundleName")) return *name;
  id bundle = objc::Send<id>(LookUpClass("NSBundle"), "mainBundle");
  std::string name = objc::Utf8Of(objc::Send<id>(objc::Send<id>(bundle, "executablePath"), "lastPathComponent"));
  // Last resort when the bundle names no executable; Qt knows the file's path only once its
  // application object exists.
  if (name.empty() && QCoreApplication::instance())
    name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  return name;
}

}  // namespace AppKit::detail
