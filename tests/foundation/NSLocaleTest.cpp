// The locale wrapper against real GNUstep, with the ICU stand-ins in place.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSLocale.h"
#include "platform/core/Exceptions.h"

namespace locale_test {
namespace {

using Direction = NSLocale::NSLocaleLanguageDirection;

// Runs identifiers, keys and codes through the locale wrapper and compares the answers with fixed
// texts or with what GNUstep itself exports. Key calls a constant's loader and gives its text, so
// lookups use the library's real key values and not names that merely look like them. That text
// then goes into LocaleObject, DisplayName or a component dictionary. Each test makes its own
// locales, mostly German ones, whose names differ visibly from the codes put in.
std::string Key(Ref<NSString> (*constant)()) { return String(*constant()).ToUTF8(); }

TEST(NSLocale, CanonicalIdentifiers) {
  // An identifier as a caller may write it, and the canonical form it must become.
  struct Row {
    const char* in;
    const char* out;
  };
  // GNUstep raises for hyphenated tags and drops the script of "zh-Hant_TW".
  const Row rows[] = {
      {"en-us", "en_US"},
      {"en_US", "en_US"},
      {"zh-Hant-TW", "zh_Hant_TW"},
      {"zh-Hant_TW", "zh_Hant_TW"},
      {"i-klingon", "tlh"},
      {"de-DE-u-co-phonebk", "de_DE@collation=phonebook"},
      {"EN", "en"},
      {"", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    // Declared outside the lambda so that the answer is still there for the comparison after it.
    String answer;
    // An Objective-C exception would come out of the helper as a C++ one, so it fails this row
    // instead of ending the process.
    EXPECT_NO_THROW(objc::RunCatchingObjC([&] { answer = NSLocale::CanonicalLocaleIdentifier(r.in); }));
    EXPECT_EQ(answer.ToUTF8(), r.out);
  }
}

TEST(NSLocale, Constructor) {
  Ref<NSLocale> de = New<NSLocale>(String("de_DE"));
  ASSERT_NE(de->Operator_Convert(), nullptr);
  EXPECT_TRUE(IsKindOf(de->Operator_Convert(), "NSLocale"));
  EXPECT_EQ(de->LocaleIdentifier().ToUTF8(), "de_DE");

  Ref<NSLocale> us;
  // The hyphenated form must be canonicalised before GNUstep sees it; "en-us" then arrives as
  // "en_US".
  EXPECT_NO_THROW(objc::RunCatchingObjC([&] { us = New<NSLocale>(String("en-us")); }));
  ASSERT_TRUE(us);
  EXPECT_EQ(us->LocaleIdentifier().ToUTF8(), "en_US");

  // GNUstep canonicalises into a 157-byte buffer and reads past it when the
  // canonical form fills it exactly; one byte less still works.
  const std::string full = "en_US_" + std::string(151, 'X');
  // The prefix has 6 characters, so 151 more make 157 and 150 make 156, one on each side of the
  // limit.
  const std::string shorter = "en_US_" + std::string(150, 'X');
  // Makes sure that canonicalising leaves the length alone; otherwise the case below would miss
  // the limit it is meant to hit.
  ASSERT_EQ(NSLocale::CanonicalLocaleIdentifier(full).ToUTF8().size(), 157u);
  Ref<NSLocale> tooLong = New<NSLocale>(String(full));
  // The constructor doesn't throw for an identifier that is too long: it gives a wrapper around
  // nil, so callers must look at the handle.
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->Operator_Convert(), nullptr);
  Ref<NSLocale> fits = New<NSLocale>(String(shorter));
  ASSERT_NE(fits->Operator_Convert(), nullptr);
  EXPECT_EQ(fits->LocaleIdentifier().ToUTF8(), NSLocale::CanonicalLocaleIdentifier(shorter).ToUTF8());
}

TEST(NSLocale, LocaleObject) {
  Ref<NSLocale> de = New<NSLocale>(String("de_DE"));
  id identifier = de->LocaleObject(Key(NSLocale::NSLocaleIdentifier));
  // Stops before the text of a null object is asked for.
  ASSERT_NE(identifier, nullptr);
  EXPECT_EQ(Text(identifier), "de_DE");
  EXPECT_EQ(Text(de->LocaleObject(Key(NSLocale::NSLocaleCountryCode))), "DE");
  EXPECT_EQ(Text(de->LocaleObject(Key(NSLocale::NSLocaleDecimalSeparator))), ",");
  // The value's class depends on the key: a calendar object here, strings for the keys above. That
  // is why the method answers a bare id.
  id calendar = de->LocaleObject(Key(NSLocale::NSLocaleCalendar));
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(IsKindOf(calendar, "NSCalendar"));
  // An unknown key is no error and gives null.
  EXPECT_EQ(de->LocaleObject("NoSuchLocaleKey"), nullptr);
}

TEST(NSLocale, DisplayNames) {
  Ref<NSLocale> de = New<NSLocale>(String("de_DE"));
  // The table below keeps only bare ids of these strings, so they must live until the loop is
  // done.
  CFString fr_FR("fr_FR"), fr("fr"), FR("FR"), latn("Latn"), posix("POSIX"), buddhist("buddhist"),
      phonebook("phonebook"), eur("EUR"), x("x");
  // An object of the wrong class, to show that a value which is no string gets an empty name.
  id number = objc::Send<id>(NSClassFromString("NSNumber"), "numberWithInt:", 7);
  // The key is stored as text because Key returns a temporary that a pointer would outlive.
  struct Row {
    std::string key;
    id value;
    const char* name;
  };
  // The value decides what is named and the key decides how: "EUR" is "Euro" under the currency
  // code and "€" under the currency symbol. The last three rows have a nil value, a number and an
  // unknown key, and each gives empty text.
  const std::vector<Row> rows = {
      {Key(NSLocale::NSLocaleIdentifier), fr_FR, "Französisch (Frankreich)"},
      {Key(NSLocale::NSLocaleLanguageCode), fr, "Französisch"},
      {Key(NSLocale::NSLocaleCountryCode), FR, "Frankreich"},
      {Key(NSLocale::NSLocaleScriptCode), latn, "Lateinisch"},
      {Key(NSLocale::NSLocaleVariantCode), posix, "Posix"},
      {Key(NSLocale::NSLocaleCalendar), buddhist, "Buddhistischer Kalender"},
      {Key(NSLocale::NSLocaleCollationIdentifier), phonebook, "Telefonbuch-Sortierung"},
      {Key(NSLocale::NSLocaleCurrencyCode), eur, "Euro"},
      {Key(NSLocale::NSLocaleCurrencySymbol), eur, "€"},
      {Key(NSLocale::NSLocaleCountryCode), nullptr, ""},
      {Key(NSLocale::NSLocaleCountryCode), number, ""},
      {"NoSuchLocaleKey", x, ""},
  };
  for (const Row& r : rows) {
    // Uses the description because one value is a number, and tests for nil first because one row
    // has no value at all.
    SCOPED_TRACE(r.key + " " + (r.value ? Text(objc::Send<id>(r.value, "description")) : "nil"));
    EXPECT_EQ(de->DisplayName(r.key, r.value).ToUTF8(), r.name);
  }
}

TEST(NSLocale, Components) {
  Ref<NSDictionary> parts = NSLocale::Components(Str("sr_Latn_RS@calendar=buddhist"));
  id d = parts->Operator_Convert();
  ASSERT_NE(d, nullptr);
  // Language, script, country and the calendar keyword make four parts; nothing is added for the
  // variant that is absent.
  EXPECT_EQ(objc::Send<objc::NSUInteger>(d, "count"), 4u);
  EXPECT_EQ(Text(ObjectFor(d, Key(NSLocale::NSLocaleLanguageCode))), "sr");
  EXPECT_EQ(Text(ObjectFor(d, Key(NSLocale::NSLocaleScriptCode))), "Latn");
  EXPECT_EQ(Text(ObjectFor(d, Key(NSLocale::NSLocaleCountryCode))), "RS");
  EXPECT_EQ(Text(ObjectFor(d, "calendar")), "buddhist");
  // Putting the parts together again must give the text they came from, with the keyword after the
  // "@".
  EXPECT_EQ(NSLocale::LocaleID(parts).ToUTF8(), "sr_Latn_RS@calendar=buddhist");

  // GNUstep reads an unterminated buffer for a part of exactly 100 characters.
  const std::string variant(100, 'V');
  // The variant has exactly 100 characters, the length at which the wrapper can't rely on
  // GNUstep's own splitting.
  Ref<NSDictionary> long_parts = NSLocale::Components(Str(("en_US_" + variant).c_str()));
  EXPECT_EQ(Text(ObjectFor(long_parts->Operator_Convert(), Key(NSLocale::NSLocaleVariantCode))), variant);

  // GNUstep answers the current locale's parts for nil; both are refused.
  EXPECT_THROW(NSLocale::Components(Nil), NilObjectException);
  // A wrapper around nil has to be refused too, since it would pass nil on just as a Nil reference
  // would.
  EXPECT_THROW(NSLocale::Components(Blank<NSString>()), NilObjectException);

  // The opposite direction is lenient: no parts give an empty identifier and not an exception.
  EXPECT_EQ(NSLocale::LocaleID(Nil).ToUTF8(), "");
}

TEST(NSLocale, DirectionsAndWindowsCodes) {
  EXPECT_EQ(NSLocale::CharacterDirection("en"), Direction::LeftToRight);
  // Character and line direction are separate questions: English runs left to right within a line,
  // and its lines run from top to bottom.
  EXPECT_EQ(NSLocale::LineDirection("en"), Direction::TopToBottom);
  EXPECT_EQ(NSLocale::CharacterDirection("ar"), Direction::RightToLeft);

  EXPECT_EQ(NSLocale::LocaleIDFromWindowsLocaleCode(1033).ToUTF8(), "en_US");
  // The two conversions are inverse for a known pair, here 1033 and "en_US".
  EXPECT_EQ(NSLocale::WindowsLocaleCodeFromLocaleID("en_US"), 1033u);
  // Unknown input doesn't throw: a code without a locale gives empty text, and an identifier
  // without a code gives 0.
  EXPECT_EQ(NSLocale::LocaleIDFromWindowsLocaleCode(0xFFFFFFFFu).ToUTF8(), "");
  EXPECT_EQ(NSLocale::WindowsLocaleCodeFromLocaleID("xx"), 0u);
}

TEST(NSLocale, SharedLocalesAndLists) {
  // Each entry holds the function and not its result, so a failing call is reported under its own
  // name in the loop.
  const std::vector<std::pair<const char*, std::function<Ref<NSArray>()>>> lists = {
      {"available", NSLocale::AvailableLocaleIdentifiers},
      {"languages", NSLocale::ISOLanguageCodes},
      {"countries", NSLocale::ISOCountryCodes},
      {"currencies", NSLocale::ISOCurrencyCodes},
      {"common currencies", NSLocale::CommonISOCurrencyCodes},
      {"preferred", NSLocale::PreferredLanguages},
  };
  for (const auto& [name, list] : lists) {
    SCOPED_TRACE(name);
    Ref<NSArray> a = list();
    ASSERT_TRUE(a);
    // Only the kind of object is checked, because the contents depend on the system's locale data
    // and settings.
    EXPECT_TRUE(IsKindOf(a->Operator_Convert(), "NSArray"));
  }

  Ref<NSLocale> one = NSLocale::CurrentLocale(), two = NSLocale::CurrentLocale();
  ASSERT_TRUE(one);
  ASSERT_TRUE(two);
  // Each call gives a new wrapper around the same shared locale, so callers must compare handles
  // and not wrappers.
  EXPECT_NE(one.get(), two.get());
  EXPECT_EQ(one->Operator_Convert(), two->Operator_Convert());
  // These two checks ask only for a wrapper; they say nothing about the object inside it.
  EXPECT_TRUE(NSLocale::SystemLocale());
  EXPECT_TRUE(NSLocale::AutoupdatingCurrentLocale());
}

TEST(NSLocale, NameConstantsAreFoundationsOwn) {
  const std::vector<std::pair<const char*, Ref<NSString> (*)()>> constants = {
      {"NSLocaleAlternateQuotationBeginDelimiterKey", NSLocale::NSLocaleAlternateQuotationBeginDelimiterKey},
      {"NSLocaleAlternateQuotationEndDelimiterKey", NSLocale::NSLocaleAlternateQuotationEndDelimiterKey},
      {"NSLocaleCalendar", NSLocale::NSLocaleCalendar},
      {"NSLocaleCollationIdentifier", NSLocale::NSLocaleCollationIdentifier},
      {"NSLocaleCollatorIdentifier", NSLocale::NSLocaleCollatorIdentifier},
      {"NSLocaleCountryCode", NSLocale::NSLocaleCountryCode},
      {"NSLocaleCurrencyCode", NSLocale::NSLocaleCurrencyCode},
      {"NSLocaleCurrencySymbol", NSLocale::NSLocaleCurrencySymbol},
      {"NSLocaleDecimalSeparator", NSLocale::NSLocaleDecimalSeparator},
      {"NSLocaleExemplarCharacterSet", NSLocale::NSLocaleExemplarCharacterSet},
      {"NSLocaleGroupingSeparator", NSLocale::NSLocaleGroupingSeparator},
      {"NSLocaleIdentifier", NSLocale::NSLocaleIdentifier},
      {"NSLocaleLanguageCode", NSLocale::NSLocaleLanguageCode},
      {"NSLocaleMeasurementSystem", NSLocale::NSLocaleMeasurementSystem},
      {"NSLocaleQuotationBeginDelimiterKey", NSLocale::NSLocaleQuotationBeginDelimiterKey},
      {"NSLocaleQuotationEndDelimiterKey", NSLocale::NSLocaleQuotationEndDelimiterKey},
      {"NSLocaleScriptCode", NSLocale::NSLocaleScriptCode},
      {"NSLocaleUsesMetricSystem", NSLocale::NSLocaleUsesMetricSystem},
      {"NSLocaleVariantCode", NSLocale::NSLocaleVariantCode},
      {"NSBuddhistCalendar", NSLocale::NSBuddhistCalendar},
      {"NSChineseCalendar", NSLocale::NSChineseCalendar},
      {"NSGregorianCalendar", NSLocale::NSGregorianCalendar},
      {"NSHebrewCalendar", NSLocale::NSHebrewCalendar},
      {"NSIndianCalendar", NSLocale::NSIndianCalendar},
      {"NSIslamicCalendar", NSLocale::NSIslamicCalendar},
      {"NSIslamicCivilCalendar", NSLocale::NSIslamicCivilCalendar},
      {"NSISO8601Calendar", NSLocale::NSISO8601Calendar},
      {"NSJapaneseCalendar", NSLocale::NSJapaneseCalendar},
      {"NSPersianCalendar", NSLocale::NSPersianCalendar},
      {"NSRepublicOfChinaCalendar", NSLocale::NSRepublicOfChinaCalendar},
  };
  // Guards the table itself: a row lost in an edit would otherwise pass unnoticed.
  ASSERT_EQ(constants.size(), 30u);
  for (const auto& [symbol, load] : constants) {
    SCOPED_TRACE(symbol);
    void* address = dlsym(RTLD_DEFAULT, symbol);
    // The symbol's address is that of a variable, so it is read once to get the string. For a name
    // that the library doesn't export, the expected value is nil.
    id expected = address ? *static_cast<id*>(address) : nullptr;
    Ref<NSString> a = load(), b = load();
    // Holds even for a constant that is not exported: the loader gives a wrapper around nil and
    // not Nil.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Operator_Convert(), expected);
    // Nothing is cached on the wrapper side, while the string behind both wrappers is the same
    // one.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->Operator_Convert(), b->Operator_Convert());
  }
  // GNUstep's own values, whatever Cocoa's are.
  EXPECT_EQ(Key(NSLocale::NSLocaleCollationIdentifier), "collation");
  EXPECT_EQ(Key(NSLocale::NSISO8601Calendar), "");
}

}  // namespace
}  // namespace locale_test
