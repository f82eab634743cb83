/*
 * Answers questions about a bundle by sending messages to the wrapped Cocoa object, or to the
 * NSBundle class for the static members. Arguments arrive either as wrappers, whose object
 * pointers are taken with Operator_Convert() or PointerOrNil(), or as plain String values, which a
 * local CFString carries for the length of the call. The answer then passes through MadeFirst,
 * Tested or TextOf, and that choice decides what a caller sees when Cocoa answers nil. The two
 * static members that take no wrapper for a bundle but its folder as text, and the instance
 * members with the same name, differ only in their argument types, so overloads must be chosen
 * with care.
 */
#include "foundation/NSBundle.h"

#include <vector>

#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "foundation/NSString.h"
#include "foundation/NSURL.h"
#include "foundation/core/Results.h"

namespace Foundation {

using objc::BOOL;
using objc::Send;

namespace {

// Compares with NO, not with YES, so that a nonzero answer other than 1 still counts as true.
bool Yes(BOOL answer) { return answer != objc::NO; }

// Suits selectors that take no argument and answer a string. Cocoa and Core Foundation strings are
// interchangeable, which lets the object pointer go straight to FromCFString.
String TextOf(id receiver, const char* selector) {
  return String::FromCFString(Send<id>(receiver, selector));
}

}  // namespace

Ref<NSURL> NSBundle::AppStoreReceiptURL() {
  return Tested<NSURL>(Send<id>(Operator_Convert(), "appStoreReceiptURL"));
}

// Unlike the URL form below, this never yields Nil for a nil answer: the caller gets a wrapper and
// has to look at the pointer inside it.
Ref<NSString> NSBundle::BuiltInPlugInsPath() {
  return MadeFirst<NSString>(Operator_Convert(), "builtInPlugInsPath");
}

Ref<NSURL> NSBundle::BuiltInPlugInsURL() {
  return Tested<NSURL>(Send<id>(Operator_Convert(), "builtInPlugInsURL"));
}

Ref<NSString> NSBundle::BundleIdentifier() { return MadeFirst<NSString>(Operator_Convert(), "bundleIdentifier"); }

Ref<NSString> NSBundle::BundlePath() { return MadeFirst<NSString>(Operator_Convert(), "bundlePath"); }

Ref<NSURL> NSBundle::BundleURL() { return Tested<NSURL>(Send<id>(Operator_Convert(), "bundleURL")); }

// The path is converted before Allocate(), so a Nil path raises while there is no Cocoa object to
// release. The init result is what gets adopted, since it may be nil or differ from the allocated
// object.
void NSBundle::Constructor(const Ref<NSString>& path) {
  id argument = path->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithPath:", argument), true);
}

// Keeps the same order as the path form: the argument first, then the allocation, then the init
// message.
void NSBundle::Constructor(const Ref<NSURL>& url) {
  id argument = url->Operator_Convert();
  id object = Allocate();
  Constructor(Send<id>(object, "initWithURL:", argument), true);
}

Ref<NSString> NSBundle::DevelopmentLocalization() {
  return MadeFirst<NSString>(Operator_Convert(), "developmentLocalization");
}

Ref<NSArray> NSBundle::ExecutableArchitectures() {
  return MadeFirst<NSArray>(Operator_Convert(), "executableArchitectures");
}

Ref<NSString> NSBundle::ExecutablePath() { return MadeFirst<NSString>(Operator_Convert(), "executablePath"); }

Ref<NSURL> NSBundle::ExecutableURL() { return Tested<NSURL>(Send<id>(Operator_Convert(), "executableURL")); }

Ref<NSDictionary> NSBundle::InfoDictionary() {
  return Tested<NSDictionary>(Send<id>(Operator_Convert(), "infoDictionary"));
}

bool NSBundle::Load() { return Yes(Send<BOOL>(Operator_Convert(), "load")); }

bool NSBundle::LoadAndReturnError(Ref<NSError>& error) {
  // Cocoa may leave the out parameter untouched when loading succeeds, so it has to start as null
  // for Report to tell that there was no error.
  id reported = nullptr;
  // The answer is kept apart from the error, so the returned bool is Cocoa's own and is not
  // inferred from whether an error was reported.
  bool result = Yes(Send<BOOL>(Operator_Convert(), "loadAndReturnError:", &reported));
  NSError::Report(reported, error);
  return result;
}

// Asking for a class can load the bundle's code as a side effect. The receiver is read in its own
// statement because C++ leaves the order of evaluating call arguments open.
Class NSBundle::LoadClass(const Ref<NSString>& name) {
  id self = Operator_Convert();
  return Send<Class>(self, "classNamed:", name->Operator_Convert());
}

Ref<NSArray> NSBundle::Localizations() { return MadeFirst<NSArray>(Operator_Convert(), "localizations"); }

Ref<NSDictionary> NSBundle::LocalizedInfoDictionary() {
  return Tested<NSDictionary>(Send<id>(Operator_Convert(), "localizedInfoDictionary"));
}

Ref<NSString> NSBundle::LocalizedString(const Ref<NSString>& key, const Ref<NSString>& value,
                                        const Ref<NSString>& table) {
  // Only Nil references are replaced here; a wrapper around nil still travels as nil. The locals k
  // and v own the strings until the message has been answered.
  Ref<NSString> k = key ? key : Convert<NSString>(String());
  Ref<NSString> v = value ? value : Convert<NSString>(String());
  id keyObject = k->Operator_Convert();
  id valueObject = v->Operator_Convert();
  id tableObject = table->Operator_Convert();
  return MadeFirst<NSString>(Operator_Convert(), "localizedStringForKey:value:table:", keyObject, valueObject,
                             tableObject);
}

// Reads an exported constant and sends no message, so the result does not depend on which bundle
// this is.
Ref<NSString> NSBundle::NSLoadedClasses() { return LoadNSString("NSLoadedClasses"); }

id NSBundle::ObjectForInfoDictionaryKey(const Ref<NSString>& key) {
  id self = Operator_Convert();
  // The answer is whatever object the information dictionary holds under the key, so the caller
  // must know its class before wrapping it.
  return Send<id>(self, "objectForInfoDictionaryKey:", key->Operator_Convert());
}

Ref<NSString> NSBundle::PathForAuxiliaryExecutable(const Ref<NSString>& name) {
  Ref<NSString> result = Blank<NSString>();
  id self = Operator_Convert();
  // A Nil name raises here; only a wrapper that holds nil goes on to the early return below.
  id nameObject = name->Operator_Convert();
  // Cocoa answers the bundle's own folder for a nil name.
  if (nameObject == nullptr) return result;
  // The path is not owned by the caller, so false is passed, where the constructors pass true for
  // their init results.
  result->Constructor(Send<id>(self, "pathForAuxiliaryExecutable:", nameObject), false);
  return result;
}

Ref<NSString> NSBundle::PathForImageResource(const Ref<NSString>& name) {
  return MadeFirst<NSString>(Operator_Convert(), "pathForImageResource:", name->Operator_Convert());
}

Ref<NSString> NSBundle::PathForResource(const Ref<NSString>& name, const Ref<NSString>& type) {
  // The declarators are evaluated from left to right, so when both arguments are Nil, the name is
  // the one that raises. A wrapper around nil passes through as a nil argument.
  id n = name->Operator_Convert(), t = type->Operator_Convert();
  return MadeFirst<NSString>(Operator_Convert(), "pathForResource:ofType:", n, t);
}

// The subpath is a folder inside this bundle. The static overload with three String arguments
// takes the folder of a bundle in that position instead.
Ref<NSString> NSBundle::PathForResource(const Ref<NSString>& name, const Ref<NSString>& type,
                                        const Ref<NSString>& subpath) {
  id n = name->Operator_Convert(), t = type->Operator_Convert(), s = subpath->Operator_Convert();
  return MadeFirst<NSString>(Operator_Convert(), "pathForResource:ofType:inDirectory:", n, t, s);
}

// Naming a localization replaces Cocoa's own choice among the user's preferred languages.
Ref<NSString> NSBundle::PathForResource(const Ref<NSString>& name, const Ref<NSString>& type,
                                        const Ref<NSString>& subpath, const Ref<NSString>& localization) {
  id n = name->Operator_Convert(), t = type->Operator_Convert(), s = subpath->Operator_Convert(),
     l = localization->Operator_Convert();
  return MadeFirst<NSString>(Operator_Convert(), "pathForResource:ofType:inDirectory:forLocalization:", n, t, s, l);
}

Ref<NSString> NSBundle::PathForSoundResource(const Ref<NSString>& name) {
  return MadeFirst<NSString>(Operator_Convert(), "pathForSoundResource:", name->Operator_Convert());
}

Ref<NSArray> NSBundle::PathsForResources(const Ref<NSString>& type, const Ref<NSString>& subpath) {
  id t = type->Operator_Convert(), s = subpath->Operator_Convert();
  return MadeFirst<NSArray>(Operator_Convert(), "pathsForResourcesOfType:inDirectory:", t, s);
}

Ref<NSArray> NSBundle::PathsForResources(const Ref<NSString>& type, const Ref<NSString>& subpath,
                                         const Ref<NSString>& localization) {
  id t = type->Operator_Convert(), s = subpath->Operator_Convert(), l = localization->Operator_Convert();
  return MadeFirst<NSArray>(Operator_Convert(), "pathsForResourcesOfType:inDirectory:forLocalization:", t, s, l);
}

Ref<NSArray> NSBundle::PreferredLocalizations() {
  return MadeFirst<NSArray>(Operator_Convert(), "preferredLocalizations");
}

// Tests whether the code could be loaded without loading it, and hands back answer and error in
// the same way as LoadAndReturnError.
bool NSBundle::PreflightAndReturnError(Ref<NSError>& error) {
  id reported = nullptr;
  bool result = Yes(Send<BOOL>(Operator_Convert(), "preflightAndReturnError:", &reported));
  NSError::Report(reported, error);
  return result;
}

// As with LoadClass, asking may load the bundle's code.
Class NSBundle::PrincipalClass() { return Send<Class>(Operator_Convert(), "principalClass"); }

// Gives a plain String where the other path members above give a wrapper, so there is no object
// pointer for the caller to examine.
String NSBundle::PrivateFrameworksPath() { return TextOf(Operator_Convert(), "privateFrameworksPath"); }

Ref<NSURL> NSBundle::PrivateFrameworksURL() {
  return Tested<NSURL>(Send<id>(Operator_Convert(), "privateFrameworksURL"));
}

String NSBundle::ResourcePath() { return TextOf(Operator_Convert(), "resourcePath"); }

Ref<NSURL> NSBundle::ResourceURL() { return Tested<NSURL>(Send<id>(Operator_Convert(), "resourceURL")); }

String NSBundle::SharedFrameworksPath() { return TextOf(Operator_Convert(), "sharedFrameworksPath"); }

Ref<NSURL> NSBundle::SharedFrameworksURL() {
  return Tested<NSURL>(Send<id>(Operator_Convert(), "sharedFrameworksURL"));
}

String NSBundle::SharedSupportPath() { return TextOf(Operator_Convert(), "sharedSupportPath"); }

Ref<NSURL> NSBundle::SharedSupportURL() { return Tested<NSURL>(Send<id>(Operator_Convert(), "sharedSupportURL")); }

bool NSBundle::Unload() { return Yes(Send<BOOL>(Operator_Convert(), "unload")); }

Ref<NSURL> NSBundle::URLForAuxiliaryExecutable(const String& name) {
  id self = Operator_Convert();
  // The local stays in scope until the answer has been wrapped, so the converted name outlasts the
  // message.
  CFString n(name);
  return Tested<NSURL>(Send<id>(self, "URLForAuxiliaryExecutable:", n));
}

Ref<NSURL> NSBundle::URLForImageResource(const String& name) {
  id self = Operator_Convert();
  CFString n(name);
  return Tested<NSURL>(Send<id>(self, "URLForImageResource:", n));
}

Ref<NSURL> NSBundle::URLForResource(const String& name, const String& extension) {
  id self = Operator_Convert();
  CFString n(name), e(extension);
  return Tested<NSURL>(Send<id>(self, "URLForResource:withExtension:", n, e));
}

// With name "a", extension "txt" and subpath "docs", this looks for docs/a.txt among the bundle's
// resources.
Ref<NSURL> NSBundle::URLForResource(const String& name, const String& extension, const String& subpath) {
  id self = Operator_Convert();
  CFString n(name), e(extension), s(subpath);
  return Tested<NSURL>(Send<id>(self, "URLForResource:withExtension:subdirectory:", n, e, s));
}

// The arguments are converted before the receiver is read, so a Nil one raises without a message
// being sent.
Ref<NSArray> NSBundle::URLsForResources(const Ref<NSString>& extension, const Ref<NSString>& subpath,
                                        const Ref<NSString>& localization) {
  id e = extension->Operator_Convert(), s = subpath->Operator_Convert(), l = localization->Operator_Convert();
  return MadeFirst<NSArray>(Operator_Convert(), "URLsForResourcesWithExtension:subdirectory:localization:", e, s, l);
}

Ref<NSArray> NSBundle::URLsForResources(const String& extension, const String& subpath) {
  CFString e(extension), s(subpath);
  return MadeFirst<NSArray>(Operator_Convert(), "URLsForResourcesWithExtension:subdirectory:", e, s);
}

bool NSBundle::IsLoaded() { return Yes(Send<BOOL>(Operator_Convert(), "isLoaded")); }

Ref<NSBundle> NSBundle::MainBundle() {
  return Tested<NSBundle>(Send<id>(NSClassFromString("NSBundle"), "mainBundle"));
}

Ref<NSBundle> NSBundle::LoadFromIdentifier(const String& identifier) {
  Class cls = NSClassFromString("NSBundle");
  CFString text(identifier);
  return Tested<NSBundle>(Send<id>(cls, "bundleWithIdentifier:", text));
}

Ref<NSBundle> NSBundle::LoadFromPath(const String& path) {
  Class cls = NSClassFromString("NSBundle");
  CFString text(path);
  return Tested<NSBundle>(Send<id>(cls, "bundleWithPath:", text));
}

Ref<NSBundle> NSBundle::LoadFromURL(const Ref<NSURL>& url) {
  id argument = PointerOrNil(url);
  return Tested<NSBundle>(Send<id>(ClassRef(), "bundleWithURL:", argument));
}

Ref<NSBundle> NSBundle::LoadFromClass(const String& className) {
  // "bundleForClass:" takes a class and not a name, so the name has to be looked up first.
  Class cls = NSClassFromString(className);
  return Tested<NSBundle>(Send<id>(ClassRef(), "bundleForClass:", cls));
}

// In Objective-C a class is itself an object, so the cast lets MadeFirst use it as the receiver.
Ref<NSArray> NSBundle::AllBundles() { return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "allBundles"); }

Ref<NSArray> NSBundle::AllFrameworks() {
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "allFrameworks");
}

String NSBundle::PathForResource(const String& name, const String& type, const String& bundlePath) {
  CFString n(name), t(type), p(bundlePath);
  return String::FromCFString(Send<id>(ClassRef(), "pathForResource:ofType:inDirectory:", n, t, p));
}

Ref<NSArray> NSBundle::PathsForResourcesInBundle(const Ref<NSString>& type, const Ref<NSString>& bundlePath) {
  // The blank wrapper serves both exits: it is returned as it is for a nil folder, or filled with
  // the answer.
  Ref<NSArray> result = Blank<NSArray>();
  id t = type->Operator_Convert(), p = bundlePath->Operator_Convert();
  // Cocoa raises for a nil folder while holding its resource-cache lock,
  // which blocks every later resource lookup of the process.
  if (p == nullptr) return result;
  result->Constructor(Send<id>(ClassRef(), "pathsForResourcesOfType:inDirectory:", t, p), false);
  return result;
}

Ref<NSURL> NSBundle::URLForResource(const String& name, const String& extension, const String& subpath,
                                    const Ref<NSURL>& bundleURL) {
  // PointerOrNil lets a Nil URL through, unlike the URLsForResources overload below, where
  // converting a Nil bundleURL raises.
  id url = PointerOrNil(bundleURL);
  CFString n(name), e(extension), s(subpath);
  Class cls = NSClassFromString("NSBundle");
  return Tested<NSURL>(Send<id>(cls, "URLForResource:withExtension:subdirectory:inBundleWithURL:", n, e, s, url));
}

Ref<NSArray> NSBundle::URLsForResources(const Ref<NSString>& extension, const Ref<NSString>& subpath,
                                        const Ref<NSURL>& bundleURL) {
  id e = extension->Operator_Convert(), s = subpath->Operator_Convert(), u = bundleURL->Operator_Convert();
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()),
                            "URLsForResourcesWithExtension:subdirectory:inBundleWithURL:", e, s, u);
}

Ref<NSArray> NSBundle::PreferredLocalizations(const Ref<NSArray>& localizations) {
  id list = localizations->Operator_Convert();
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "preferredLocalizationsFromArray:", list);
}

Ref<NSArray> NSBundle::PreferredLocalizations(const Ref<NSArray>& localizations,
                                              const Ref<NSArray>& preferences) {
  // The one-argument form above raises for a Nil list; this one replaces either Nil list with an
  // empty array. Both locals must live until the answer is wrapped, because they may hold the only
  // references to those arrays.
  Ref<NSArray> list = detail::ArrayOrEmpty(localizations);
  Ref<NSArray> prefs = detail::ArrayOrEmpty(preferences);
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "preferredLocalizationsFromArray:forPreferences:",
                            list->Operator_Convert(), prefs->Operator_Convert());
}

}  // namespace Foundation
