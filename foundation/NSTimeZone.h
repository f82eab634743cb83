// Wrapper of a Cocoa time zone.
#pragma once

#include <cstdint>

#include "foundation/core/NSObject.h"

namespace Foundation {

class NSArray;
class NSDate;
class NSDictionary;
class NSLocale;

class NSTimeZone : public NSObject {
 public:
  using NSObject::Constructor;

  // Cocoa's name styles, passed unchanged as 64-bit values.
  enum class NSTimeZoneNameStyle : int64_t {
    Standard = 0,
    ShortStandard = 1,
    DaylightSaving = 2,
    ShortDaylightSaving = 3,
    Generic = 4,
    ShortGeneric = 5,
  };

  // A Nil date is skipped: "", 0 and false without a message.
  virtual String AbbreviationForDate(const Ref<NSDate>& date);
  // "initWithName:" to a new object, adopted; around nil when Cocoa answers
  // nil or the name is not a plain zone name (nothing is sent then).
  virtual void Constructor(const String& name);
  virtual double DSTOffsetForDate(const Ref<NSDate>& date);
  virtual bool IsDSTForDate(const Ref<NSDate>& date);
  // A Nil other is sent as nil.
  virtual bool IsEqual(const Ref<NSTimeZone>& other);
  // A Nil locale is sent as nil.
  virtual String LocalizedName(NSTimeZoneNameStyle style, const Ref<NSLocale>& locale);
  // Made first: never Nil.
  virtual Ref<NSDate> NextDSTTransition();
  // Nil for a Nil date (or one around nil) without a message, and for a nil
  // answer.
  virtual Ref<NSDate> NextDSTTransition(const Ref<NSDate>& date);
  // A Nil date is sent as nil.
  virtual int64_t SecondsFromGMTForDate(const Ref<NSDate>& date);

  // Read-only properties of the zone.
  String Abbreviation();
  double DSTOffset();
  bool IsDST();
  String Name();
  int64_t SecondsFromGMT();

  // Shared zones, retained; Nil when Cocoa answers nil. CreateFromName
  // answers Nil without a message for a name that is not a plain zone name.
  static Ref<NSTimeZone> CreateFromAbbreviation(const String& abbreviation);
  static Ref<NSTimeZone> CreateFromName(const String& name);
  static Ref<NSTimeZone> LocalTimeZone();
  static Ref<NSTimeZone> SystemTimeZone();
  // Resets Cocoa's system zone; answers Nil.
  static Ref<NSTimeZone> ResetSystemTimeZone();
  // Made first: never Nil.
  static Ref<NSArray> KnownTimeZoneNames();

  // Shared properties; the setters send Nil as nil.
  static Ref<NSDictionary> AbbreviationDictionary();
  static void SetAbbreviationDictionary(const Ref<NSDictionary>& dictionary);
  static Ref<NSTimeZone> DefaultTimeZone();
  static void SetDefaultTimeZone(const Ref<NSTimeZone>& zone);
  static String DataVersion();

 private:
  static inline Foundation::ClassRef ClassRef{"NSTimeZone"};
};

}  // namespace Foundation
