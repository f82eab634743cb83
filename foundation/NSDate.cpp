#include "foundation/NSDate.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "foundation/NSDictionary.h"
#include "foundation/NSLocale.h"
#include "foundation/NSTimeZone.h"
#include "foundation/core/Results.h"

namespace Foundation {

using objc::NSInteger;
using objc::Send;

namespace {

// Midnight at the start of 1970-01-01, local time.
Date Epoch() {
  Date epoch;
  epoch.SetSQLDateTime("1970-01-01 00:00:00");
  return epoch;
}

// GNUstep reads past the end of a format that ends inside a conversion ("%",
// "%12"): that '%' is doubled so it prints as typed.
std::string CompleteFormat(const std::string& format) {
  std::string text = format;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '%') {
      i = j + 1;
      continue;
    }
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j == text.size()) {
      text.insert(i, 1, '%');
      break;
    }
    i = j + 1;
  }
  return text;
}

}  // namespace

id NSDate::Operator_Convert() { return NSObject::Operator_Convert(); }

Ref<NSDate> NSDate::AddTimeInterval(double seconds) {
  return Tested<NSDate>(Send<id>(Operator_Convert(), "dateByAddingTimeInterval:", seconds));
}

NSComparisonResult NSDate::Compare(const Ref<NSDate>& other) {
  return static_cast<NSComparisonResult>(Send<NSInteger>(Operator_Convert(), "compare:", PointerOrNil(other)));
}

void NSDate::Constructor(const Date& date) {
  // The Date's own offset is the one at its moment, so this is its instant.
  const double seconds = (date.TotalSeconds() - Epoch().TotalSeconds()) - 3600.0 * date.GMTOffset();
  Constructor(Send<id>(ClassRef(), "dateWithTimeIntervalSince1970:", seconds), false);
}

void NSDate::Constructor(double seconds) {
  id object = Allocate();
  Constructor(Send<id>(object, "initWithTimeIntervalSinceNow:", seconds), true);
}

void NSDate::Constructor(double seconds, const Ref<NSDate>& since) {
  id other = PointerOrNil(since);
  id object = Allocate();
  Constructor(Send<id>(object, "initWithTimeInterval:sinceDate:", seconds, other), true);
}

String NSDate::Description(const Ref<NSLocale>& locale) {
  return String::FromCFString(Send<id>(Operator_Convert(), "descriptionWithLocale:", PointerOrNil(locale)));
}

String NSDate::Description(const String& format, const Ref<NSTimeZone>& zone, const Ref<NSDictionary>& locale) {
  CFString text(String::FromBytes(CompleteFormat(format.Bytes()), format.Encoding()));
  return String::FromCFString(Send<id>(Operator_Convert(), "descriptionWithCalendarFormat:timeZone:locale:",
                                       text.get(), PointerOrNil(zone), PointerOrNil(locale)));
}

Ref<NSDate> NSDate::Earlier(const Ref<NSDate>& other) {
  Ref<NSDate> self(std::static_pointer_cast<NSDate>(shared_from_this()));
  if (!other) return self;
  id answer = Send<id>(Operator_Convert(), "earlierDate:", other->Operator_Convert());
  return answer == Operator_Convert() ? self : other;
}

bool NSDate::IsEqual(const Ref<NSDate>& other) {
  return Send<objc::BOOL>(Operator_Convert(), "isEqualToDate:", PointerOrNil(other)) != objc::NO;
}

Ref<NSDate> NSDate::later(const Ref<NSDate>& other) {
  Ref<NSDate> self(std::static_pointer_cast<NSDate>(shared_from_this()));
  if (!other) return self;
  id answer = Send<id>(Operator_Convert(), "laterDate:", other->Operator_Convert());
  return answer == Operator_Convert() ? self : other;
}

NSDate::operator Date() {
  Date result = Epoch();
  const double epoch = result.TotalSeconds();
  const double seconds = TimeIntervalSince1970();
  // The wall clock of the instant at the offset in force then: start from
  // the epoch's offset and follow the offset of the moment reached until it
  // holds (once more at most, near a change of offset).
  double offset = result.GMTOffset();
  double smallest = 0;
  for (int step = 0; step < 3; ++step) {
    result.SetTotalSeconds(seconds + epoch + 3600.0 * offset);
    const double reached = result.GMTOffset();
    if (reached == offset) return result;
    smallest = step == 0 ? reached : std::min(smallest, reached);
    offset = reached;
  }
  // The second pass of a wall clock shown twice, at the offset after the
  // change back; as a Date it reads as the first pass.
  result.SetTotalSeconds(seconds + epoch + 3600.0 * smallest);
  return result;
}

void NSDate::Operator_Convert(const Date& date) { Constructor(date); }

double NSDate::TimeInterval() { return Send<double>(Operator_Convert(), "timeIntervalSinceNow"); }

double NSDate::TimeInterval(const Ref<NSDate>& other) {
  return Send<double>(Operator_Convert(), "timeIntervalSinceDate:", PointerOrNil(other));
}

double NSDate::TimeIntervalSince1970() { return Send<double>(Operator_Convert(), "timeIntervalSince1970"); }

double NSDate::TimeIntervalSinceReference() {
  return Send<double>(Operator_Convert(), "timeIntervalSinceReferenceDate");
}

std::any NSDate::VariantValue() { return std::any(static_cast<Date>(*this)); }

Ref<NSDate> NSDate::DateSince(double seconds, const Ref<NSDate>& since) {
  return Tested<NSDate>(Send<id>(ClassRef(), "dateWithTimeInterval:sinceDate:", seconds, PointerOrNil(since)));
}

Ref<NSDate> NSDate::DateSince1970(double seconds) {
  return Tested<NSDate>(Send<id>(ClassRef(), "dateWithTimeIntervalSince1970:", seconds));
}

Ref<NSDate> NSDate::DateSinceNow(double seconds) {
  return Tested<NSDate>(Send<id>(ClassRef(), "dateWithTimeIntervalSinceNow:", seconds));
}

Ref<NSDate> NSDate::DateSinceReference(double seconds) {
  return Tested<NSDate>(Send<id>(ClassRef(), "dateWithTimeIntervalSinceReferenceDate:", seconds));
}

Ref<NSDate> NSDate::DistantFuture() { return Tested<NSDate>(Send<id>(ClassRef(), "distantFuture")); }

Ref<NSDate> NSDate::DistantPast() { return Tested<NSDate>(Send<id>(ClassRef(), "distantPast")); }

Ref<NSDate> NSDate::Now() {
  return MadeFirst<NSDate>(reinterpret_cast<id>(NSClassFromString("NSDate")), "date");
}

}  // namespace Foundation
