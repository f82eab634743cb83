/*
 * Wraps a Cocoa locale and the class-level services around it: lists of ISO codes, conversion of
 * identifiers, writing directions and Windows codes. Instance methods message the wrapped object,
 * static ones message the class. Text goes in through a local CFString that lives until its
 * message has returned, and comes back through String::FromCFString. The functions at the end load
 * Foundation's exported constants by symbol name: first the keys that select a property of a
 * locale, then the names of calendars.
 */
#include "foundation/NSLocale.h"

#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSString.h"
#include "foundation/core/Results.h"

namespace Foundation {

void NSLocale::Constructor(const String& identifier) {
  id object = Allocate();
  CFString text(identifier);
  // The qualified name goes straight to the base overload that takes an object and an ownership
  // flag. True adopts the reference obtained from alloc.
  NSObject::Constructor(objc::Send<id>(object, "initWithLocaleIdentifier:", text), true);
}

// The key says which property is meant and the value which case of it. With the country-code key
// and "FR", a locale for English answers "France". The value is sent as the raw pointer, so it
// must be an object of the kind that the key expects.
String NSLocale::DisplayName(const String& key, id value) {
  CFString text(key);
  return String::FromCFString(objc::Send<id>(Operator_Convert(), "displayNameForKey:value:", text, value));
}

String NSLocale::LocaleIdentifier() {
  return String::FromCFString(objc::Send<id>(Operator_Convert(), "localeIdentifier"));
}

// The answer stays a raw pointer because its class depends on the key: text for the language code,
// a number for the metric flag, a character set for the exemplar characters. The caller has to
// know which to expect, and must retain the object to keep it.
id NSLocale::LocaleObject(const String& key) {
  CFString text(key);
  return objc::Send<id>(Operator_Convert(), "objectForKey:", text);
}

// The object describes the user's settings as they were when it was obtained; a later change of
// the settings does not show in it.
Ref<NSLocale> NSLocale::CurrentLocale() { return Tested<NSLocale>(objc::Send<id>(ClassRef(), "currentLocale")); }

Ref<NSLocale> NSLocale::SystemLocale() { return Tested<NSLocale>(objc::Send<id>(ClassRef(), "systemLocale")); }

// Unlike the current locale, this object follows later changes of the user's settings, so two
// reads of the same property may differ.
Ref<NSLocale> NSLocale::AutoupdatingCurrentLocale() {
  return Tested<NSLocale>(objc::Send<id>(ClassRef(), "autoupdatingCurrentLocale"));
}

Ref<NSArray> NSLocale::AvailableLocaleIdentifiers() {
  // MadeFirst takes its receiver as an id. A class is itself an object in the Objective-C runtime,
  // so the cast only changes the static type, and the message reaches the class method. The lists
  // below work the same way.
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "availableLocaleIdentifiers");
}

Ref<NSArray> NSLocale::ISOLanguageCodes() {
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "ISOLanguageCodes");
}

Ref<NSArray> NSLocale::ISOCountryCodes() {
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "ISOCountryCodes");
}

Ref<NSArray> NSLocale::ISOCurrencyCodes() {
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "ISOCurrencyCodes");
}

Ref<NSArray> NSLocale::CommonISOCurrencyCodes() {
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "commonISOCurrencyCodes");
}

// The order carries meaning: the user's first choice comes first.
Ref<NSArray> NSLocale::PreferredLanguages() {
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "preferredLanguages");
}

String NSLocale::CanonicalLocaleIdentifier(const String& identifier) {
  CFString text(identifier);
  return String::FromCFString(objc::Send<id>(ClassRef(), "canonicalLocaleIdentifierFromString:", text));
}

// Splits an identifier into a dictionary of its parts; "en_US" gives the language "en" and the
// country "US". LocaleID does the reverse.
Ref<NSDictionary> NSLocale::Components(const Ref<NSString>& identifier) {
  // Cocoa answers the current locale's components for nil; a string around
  // nil is refused like Nil.
  if (identifier == Nil) ThrowNilObject();
  id string = identifier->Operator_Convert();
  return MadeFirst<NSDictionary>(reinterpret_cast<id>(ClassRef()), "componentsFromLocaleIdentifier:", string);
}

// A Nil dictionary is sent on as nil and not refused, unlike the argument of Components.
String NSLocale::LocaleID(const Ref<NSDictionary>& components) {
  return String::FromCFString(objc::Send<id>(ClassRef(), "localeIdentifierFromComponents:", PointerOrNil(components)));
}

NSLocale::NSLocaleLanguageDirection NSLocale::CharacterDirection(const String& language) {
  CFString text(language);
  // The answer is read at the full width Cocoa declares and narrowed only afterwards. Nothing is
  // lost, as the directions are small numbers: 1 for left to right, 2 for right to left.
  auto answer = objc::Send<objc::NSUInteger>(ClassRef(), "characterDirectionForLanguage:", text);
  return static_cast<NSLocaleLanguageDirection>(static_cast<uint32_t>(answer));
}

// Concerns how successive lines follow one another, where CharacterDirection concerns the
// characters within a line. English gives top to bottom here and left to right there.
NSLocale::NSLocaleLanguageDirection NSLocale::LineDirection(const String& language) {
  CFString text(language);
  auto answer = objc::Send<objc::NSUInteger>(ClassRef(), "lineDirectionForLanguage:", text);
  return static_cast<NSLocaleLanguageDirection>(static_cast<uint32_t>(answer));
}

// The code is Windows' numeric locale identifier: 1033, hexadecimal 0409, is English of the United
// States. WindowsLocaleCodeFromLocaleID goes the other way.
String NSLocale::LocaleIDFromWindowsLocaleCode(uint32_t code) {
  return String::FromCFString(objc::Send<id>(ClassRef(), "localeIdentifierFromWindowsLocaleCode:", code));
}

uint32_t NSLocale::WindowsLocaleCodeFromLocaleID(const String& identifier) {
  CFString text(identifier);
  return objc::Send<uint32_t>(ClassRef(), "windowsLocaleCodeFromLocaleIdentifier:", text);
}

Ref<NSString> NSLocale::NSLocaleAlternateQuotationBeginDelimiterKey() {
  return LoadNSString("NSLocaleAlternateQuotationBeginDelimiterKey");
}
Ref<NSString> NSLocale::NSLocaleAlternateQuotationEndDelimiterKey() {
  return LoadNSString("NSLocaleAlternateQuotationEndDelimiterKey");
}
Ref<NSString> NSLocale::NSLocaleCalendar() { return LoadNSString("NSLocaleCalendar"); }
Ref<NSString> NSLocale::NSLocaleCollationIdentifier() { return LoadNSString("NSLocaleCollationIdentifier"); }
Ref<NSString> NSLocale::NSLocaleCollatorIdentifier() { return LoadNSString("NSLocaleCollatorIdentifier"); }
Ref<NSString> NSLocale::NSLocaleCountryCode() { return LoadNSString("NSLocaleCountryCode"); }
Ref<NSString> NSLocale::NSLocaleCurrencyCode() { return LoadNSString("NSLocaleCurrencyCode"); }
Ref<NSString> NSLocale::NSLocaleCurrencySymbol() { return LoadNSString("NSLocaleCurrencySymbol"); }
Ref<NSString> NSLocale::NSLocaleDecimalSeparator() { return LoadNSString("NSLocaleDecimalSeparator"); }
Ref<NSString> NSLocale::NSLocaleExemplarCharacterSet() { return LoadNSString("NSLocaleExemplarCharacterSet"); }
Ref<NSString> NSLocale::NSLocaleGroupingSeparator() { return LoadNSString("NSLocaleGroupingSeparator"); }
Ref<NSString> NSLocale::NSLocaleIdentifier() { return LoadNSString("NSLocaleIdentifier"); }
Ref<NSString> NSLocale::NSLocaleLanguageCode() { return LoadNSString("NSLocaleLanguageCode"); }
Ref<NSString> NSLocale::NSLocaleMeasurementSystem() { return LoadNSString("NSLocaleMeasurementSystem"); }
Ref<NSString> NSLocale::NSLocaleQuotationBeginDelimiterKey() {
  return LoadNSString("NSLocaleQuotationBeginDelimiterKey");
}
Ref<NSString> NSLocale::NSLocaleQuotationEndDelimiterKey() { return LoadNSString("NSLocaleQuotationEndDelimiterKey"); }
Ref<NSString> NSLocale::NSLocaleScriptCode() { return LoadNSString("NSLocaleScriptCode"); }
// The object stored under this key is a number holding a boolean, so it cannot be read as text.
Ref<NSString> NSLocale::NSLocaleUsesMetricSystem() { return LoadNSString("NSLocaleUsesMetricSystem"); }
Ref<NSString> NSLocale::NSLocaleVariantCode() { return LoadNSString("NSLocaleVariantCode"); }
// From here on the constants name calendars. They are not keys for looking up a property of a
// locale.
Ref<NSString> NSLocale::NSBuddhistCalendar() { return LoadNSString("NSBuddhistCalendar"); }
Ref<NSString> NSLocale::NSChineseCalendar() { return LoadNSString("NSChineseCalendar"); }
Ref<NSString> NSLocale::NSGregorianCalendar() { return LoadNSString("NSGregorianCalendar"); }
Ref<NSString> NSLocale::NSHebrewCalendar() { return LoadNSString("NSHebrewCalendar"); }
Ref<NSString> NSLocale::NSIndianCalendar() { return LoadNSString("NSIndianCalendar"); }
Ref<NSString> NSLocale::NSIslamicCalendar() { return LoadNSString("NSIslamicCalendar"); }
Ref<NSString> NSLocale::NSIslamicCivilCalendar() { return LoadNSString("NSIslamicCivilCalendar"); }
Ref<NSString> NSLocale::NSISO8601Calendar() { return LoadNSString("NSISO8601Calendar"); }
Ref<NSString> NSLocale::NSJapaneseCalendar() { return LoadNSString("NSJapaneseCalendar"); }
Ref<NSString> NSLocale::NSPersianCalendar() { return LoadNSString("NSPersianCalendar"); }
Ref<NSString> NSLocale::NSRepublicOfChinaCalendar() { return LoadNSString("NSRepublicOfChinaCalendar"); }

}  // namespace Foundation
