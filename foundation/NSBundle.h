// Wrapper of a Cocoa bundle: its identity, folders, information
// dictionaries, code, resources and localizations.
#pragma once

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;
class NSDictionary;
class NSError;
class NSString;
class NSURL;

// Result forms: string and array results are made first (a nil answer gives
// a wrapper around nil); URL, dictionary and bundle results are tested (Nil
// for nil); class and object results are raw. A Nil object argument raises
// NilObjectException unless its line says otherwise.
class NSBundle : public NSObject {
 public:
  using NSObject::Constructor;

  virtual Ref<NSURL> AppStoreReceiptURL();
  virtual Ref<NSString> BuiltInPlugInsPath();
  virtual Ref<NSURL> BuiltInPlugInsURL();
  virtual Ref<NSString> BundleIdentifier();
  virtual Ref<NSString> BundlePath();
  virtual Ref<NSURL> BundleURL();
  // "initWithPath:" / "initWithURL:", adopted; a folder that is no bundle
  // leaves a wrapper around nil.
  virtual void Constructor(const Ref<NSString>& path);
  virtual void Constructor(const Ref<NSURL>& url);
  virtual Ref<NSString> DevelopmentLocalization();
  virtual Ref<NSArray> ExecutableArchitectures();
  virtual Ref<NSString> ExecutablePath();
  virtual Ref<NSURL> ExecutableURL();
  virtual Ref<NSDictionary> InfoDictionary();
  virtual bool Load();
  // Cocoa's answer; only an error that Cocoa reports replaces `error`.
  virtual bool LoadAndReturnError(Ref<NSError>& error);
  // "classNamed:", raw: nil when the bundle defines no such class.
  virtual Class LoadClass(const Ref<NSString>& name);
  virtual Ref<NSArray> Localizations();
  virtual Ref<NSDictionary> LocalizedInfoDictionary();
  // A Nil key or value stands for the empty string; a Nil table raises.
  virtual Ref<NSString> LocalizedString(const Ref<NSString>& key, const Ref<NSString>& value,
                                        const Ref<NSString>& table);
  // Foundation's exported NSLoadedClasses, loaded at every call.
  virtual Ref<NSString> NSLoadedClasses();
  virtual id ObjectForInfoDictionaryKey(const Ref<NSString>& key);  // raw
  // A name around nil answers a wrapper around nil without a message.
  virtual Ref<NSString> PathForAuxiliaryExecutable(const Ref<NSString>& name);
  virtual Ref<NSString> PathForImageResource(const Ref<NSString>& name);
  virtual Ref<NSString> PathForResource(const Ref<NSString>& name, const Ref<NSString>& type);
  virtual Ref<NSString> PathForResource(const Ref<NSString>& name, const Ref<NSString>& type,
                                        const Ref<NSString>& subpath);
  virtual Ref<NSString> PathForResource(const Ref<NSString>& name, const Ref<NSString>& type,
                                        const Ref<NSString>& subpath, const Ref<NSString>& localization);
  virtual Ref<NSString> PathForSoundResource(const Ref<NSString>& name);
  virtual Ref<NSArray> PathsForResources(const Ref<NSString>& type, const Ref<NSString>& subpath);
  virtual Ref<NSArray> PathsForResources(const Ref<NSString>& type, const Ref<NSString>& subpath,
                                         const Ref<NSString>& localization);
  virtual Ref<NSArray> PreferredLocalizations();
  virtual bool PreflightAndReturnError(Ref<NSError>& error);
  virtual Class PrincipalClass();  // raw
  virtual String PrivateFrameworksPath();
  virtual Ref<NSURL> PrivateFrameworksURL();
  virtual String ResourcePath();
  virtual Ref<NSURL> ResourceURL();
  virtual String SharedFrameworksPath();
  virtual Ref<NSURL> SharedFrameworksURL();
  virtual String SharedSupportPath();
  virtual Ref<NSURL> SharedSupportURL();
  virtual bool Unload();
  virtual Ref<NSURL> URLForAuxiliaryExecutable(const String& name);
  virtual Ref<NSURL> URLForImageResource(const String& name);
  virtual Ref<NSURL> URLForResource(const String& name, const String& extension);
  virtual Ref<NSURL> URLForResource(const String& name, const String& extension, const String& subpath);
  virtual Ref<NSArray> URLsForResources(const Ref<NSString>& extension, const Ref<NSString>& subpath,
                                        const Ref<NSString>& localization);
  virtual Ref<NSArray> URLsForResources(const String& extension, const String& subpath);

  bool IsLoaded();

  // Class messages. MainBundle, LoadFromIdentifier and LoadFromPath look the
  // class up at every call.
  static Ref<NSBundle> MainBundle();
  static Ref<NSBundle> LoadFromIdentifier(const String& identifier);  // Nil when none has it
  static Ref<NSBundle> LoadFromPath(const String& path);
  static Ref<NSBundle> LoadFromURL(const Ref<NSURL>& url);  // a Nil url is sent as nil
  static Ref<NSBundle> LoadFromClass(const String& className);
  static Ref<NSArray> AllBundles();
  static Ref<NSArray> AllFrameworks();
  // The resource in the bundle whose folder is bundlePath.
  static String PathForResource(const String& name, const String& type, const String& bundlePath);
  // "pathsForResourcesOfType:inDirectory:" to the class, about the bundle
  // whose folder is bundlePath (named apart from the instance member of the
  // same arguments). A bundle path around nil answers an array wrapper around
  // nil without a message; a Nil one raises.
  static Ref<NSArray> PathsForResourcesInBundle(const Ref<NSString>& type, const Ref<NSString>& bundlePath);
  // A Nil bundleURL is sent as nil.
  static Ref<NSURL> URLForResource(const String& name, const String& extension, const String& subpath,
                                   const Ref<NSURL>& bundleURL);
  static Ref<NSArray> URLsForResources(const Ref<NSString>& extension, const Ref<NSString>& subpath,
                                       const Ref<NSURL>& bundleURL);
  static Ref<NSArray> PreferredLocalizations(const Ref<NSArray>& localizations);  // Nil raises
  // Nil lists stand for empty ones.
  static Ref<NSArray> PreferredLocalizations(const Ref<NSArray>& localizations,
                                             const Ref<NSArray>& preferences);

 private:
  static inline Foundation::ClassRef ClassRef{"NSBundle"};
};

}  // namespace Foundation
