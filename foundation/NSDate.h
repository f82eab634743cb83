// Wrapper of a Cocoa date, bridged to the framework's Date. Both directions
// use the offset from UTC in force at the date's own moment, so a Date taken
// to an NSDate and back keeps its TotalSeconds.
#pragma once

#include <any>

#include "foundation/core/NSObject.h"
#include "platform/framework/Date.h"

namespace Foundation {

class NSDictionary;
class NSLocale;
class NSTimeZone;

class NSDate : public NSObject, public virtual NSPropertyList {
 public:
  using NSObject::Constructor;
  using NSObject::Description;

  // The object pointer (the property-list operation).
  id Operator_Convert() override;

  // "dateByAddingTimeInterval:"; tested (Nil on a nil answer).
  virtual Ref<NSDate> AddTimeInterval(double seconds);
  // "compare:" with the other's object (nil for Nil), Cocoa's answer.
  virtual NSComparisonResult Compare(const Ref<NSDate>& other);
  // "dateWithTimeIntervalSince1970:" with the moment of the Date, retained.
  virtual void Constructor(const Date& date);
  // "initWithTimeIntervalSinceNow:", adopted.
  virtual void Constructor(double seconds);
  // "initWithTimeInterval:sinceDate:" (nil for a Nil since), adopted.
  virtual void Constructor(double seconds, const Ref<NSDate>& since);
  // "descriptionWithLocale:" with the locale's object, nil for Nil.
  virtual String Description(const Ref<NSLocale>& locale);
  // "descriptionWithCalendarFormat:timeZone:locale:" with the zone's object
  // and a locale dictionary (nil for Nil). A '%' that the format ends inside
  // is doubled, so it prints as typed.
  virtual String Description(const String& format, const Ref<NSTimeZone>& zone, const Ref<NSDictionary>& locale);
  // The one of the two wrappers that holds the earlier (later) date; this
  // one for a Nil other. No new wrapper.
  virtual Ref<NSDate> Earlier(const Ref<NSDate>& other);
  virtual bool IsEqual(const Ref<NSDate>& other);  // "isEqualToDate:"
  virtual Ref<NSDate> later(const Ref<NSDate>& other);
  // To the framework's Date of the same moment.
  virtual operator Date();
  // From a Date: Convert<NSDate>(date) runs the constructor from a Date.
  virtual void Operator_Convert(const Date& date);
  virtual double TimeInterval();                            // "timeIntervalSinceNow"
  virtual double TimeInterval(const Ref<NSDate>& other);    // "timeIntervalSinceDate:"
  virtual double TimeIntervalSince1970();
  virtual double TimeIntervalSinceReference();
  // A std::any holding the Date of the conversion.
  virtual std::any VariantValue();

  // Tested: Nil on a nil answer, else retained; a new wrapper at each call.
  static Ref<NSDate> DateSince(double seconds, const Ref<NSDate>& since);
  static Ref<NSDate> DateSince1970(double seconds);
  static Ref<NSDate> DateSinceNow(double seconds);
  static Ref<NSDate> DateSinceReference(double seconds);
  static Ref<NSDate> DistantFuture();
  static Ref<NSDate> DistantPast();
  // "date" to NSDate (looked up at each call), made first: never Nil.
  static Ref<NSDate> Now();

 private:
  static inline Foundation::ClassRef ClassRef{"NSDate"};
};

}  // namespace Foundation
