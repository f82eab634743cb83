// Wrapper of a Cocoa locale, with the locale key and calendar names that
// Foundation exports.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;
class NSDictionary;

class NSLocale : public NSObject {
 public:
  using NSObject::Constructor;

  // Cocoa's language directions, passed unchanged.
  enum class NSLocaleLanguageDirection : uint32_t {
    Unknown = 0,
    LeftToRight = 1,
    RightToLeft = 2,
    TopToBottom = 3,
    BottomToTop = 4,
  };

  // "initWithLocaleIdentifier:" to a new object, adopted; around nil when
  // Cocoa answers nil.
  virtual void Constructor(const String& identifier);
  // "displayNameForKey:value:" with the raw value.
  virtual String DisplayName(const String& key, id value);
  virtual String LocaleIdentifier();
  // "objectForKey:", raw (neither retained nor released).
  virtual id LocaleObject(const String& key);

  // Shared locales, retained; Nil when Cocoa answers nil.
  static Ref<NSLocale> CurrentLocale();
  static Ref<NSLocale> SystemLocale();
  static Ref<NSLocale> AutoupdatingCurrentLocale();

  // Lists, made first (never Nil).
  static Ref<NSArray> AvailableLocaleIdentifiers();
  static Ref<NSArray> ISOLanguageCodes();
  static Ref<NSArray> ISOCountryCodes();
  static Ref<NSArray> ISOCurrencyCodes();
  static Ref<NSArray> CommonISOCurrencyCodes();
  static Ref<NSArray> PreferredLanguages();

  static String CanonicalLocaleIdentifier(const String& identifier);
  // Made first. A Nil identifier, or one around nil, raises
  // NilObjectException and sends nothing.
  static Ref<NSDictionary> Components(const Ref<NSString>& identifier);
  // A Nil dictionary is sent as nil.
  static String LocaleID(const Ref<NSDictionary>& components);
  static NSLocaleLanguageDirection CharacterDirection(const String& language);
  static NSLocaleLanguageDirection LineDirection(const String& language);
  static String LocaleIDFromWindowsLocaleCode(uint32_t code);
  static uint32_t WindowsLocaleCodeFromLocaleID(const String& identifier);

  // The exported constants, loaded at every call; around nil when missing.
  static Ref<NSString> NSLocaleAlternateQuotationBeginDelimiterKey();
  static Ref<NSString> NSLocaleAlternateQuotationEndDelimiterKey();
  static Ref<NSString> NSLocaleCalendar();
  static Ref<NSString> NSLocaleCollationIdentifier();
  static Ref<NSString> NSLocaleCollatorIdentifier();
  static Ref<NSString> NSLocaleCountryCode();
  static Ref<NSString> NSLocaleCurrencyCode();
  static Ref<NSString> NSLocaleCurrencySymbol();
  static Ref<NSString> NSLocaleDecimalSeparator();
  static Ref<NSString> NSLocaleExemplarCharacterSet();
  static Ref<NSString> NSLocaleGroupingSeparator();
  static Ref<NSString> NSLocaleIdentifier();
  static Ref<NSString> NSLocaleLanguageCode();
  static Ref<NSString> NSLocaleMeasurementSystem();
  static Ref<NSString> NSLocaleQuotationBeginDelimiterKey();
  static Ref<NSString> NSLocaleQuotationEndDelimiterKey();
  static Ref<NSString> NSLocaleScriptCode();
  static Ref<NSString> NSLocaleUsesMetricSystem();
  static Ref<NSString> NSLocaleVariantCode();
  static Ref<NSString> NSBuddhistCalendar();
  static Ref<NSString> NSChineseCalendar();
  static Ref<NSString> NSGregorianCalendar();
  static Ref<NSString> NSHebrewCalendar();
  static Ref<NSString> NSIndianCalendar();
  static Ref<NSString> NSIslamicCalendar();
  static Ref<NSString> NSIslamicCivilCalendar();
  static Ref<NSString> NSISO8601Calendar();
  static Ref<NSString> NSJapaneseCalendar();
  static Ref<NSString> NSPersianCalendar();
  static Ref<NSString> NSRepublicOfChinaCalendar();

 private:
  static inline Foundation::ClassRef ClassRef{"NSLocale"};
};

}  // namespace Foundation
