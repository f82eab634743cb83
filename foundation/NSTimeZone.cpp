/*
 * Answers time-zone questions by sending Objective-C messages to Cocoa and turning the answers
 * into Strings, numbers, bools or Ref wrappers. Instance methods message the object that
 * Operator_Convert yields; the static ones message the class through ClassRef. Object answers pass
 * through Tested, where nil becomes Nil, or MadeFirst, where a wrapper comes back regardless. A
 * full zone name must pass IsPlainZoneName before the constructor or CreateFromName sends it.
 */
#include "foundation/NSTimeZone.h"

#include <cstddef>

#include "foundation/NSArray.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSLocale.h"
#include "foundation/core/Results.h"

// The zone-name test the time-zone stand-ins use as well.
extern "C" int lumetra_time_zone_name_is_plain(const char* name, std::size_t length);

namespace Foundation {

namespace {

// GNUstep opens the file a zone name points to inside its zone folder, so a
// name must not be able to leave it.
bool IsPlainZoneName(const String& name) {
  // The UTF-8 copy sits in a local so its data pointer stays valid during the call.
  const std::string utf8 = name.ToUTF8();
  return lumetra_time_zone_name_is_plain(utf8.data(), utf8.size()) != 0;
}

}  // namespace

String NSTimeZone::AbbreviationForDate(const Ref<NSDate>& date) {
  // Only the reference is tested: a wrapper that itself holds nil gets past this line, and its nil
  // is sent.
  if (!date) return String();
  return String::FromCFString(objc::Send<id>(Operator_Convert(), "abbreviationForDate:", date->Operator_Convert()));
}

void NSTimeZone::Constructor(const String& name) {
  // The test comes before Allocate, so a refused name leaves no half-made object behind.
  if (!IsPlainZoneName(name)) {
    NSObject::Constructor(nullptr, true);
    return;
  }
  id object = Allocate();
  CFString text(name);
  // An init message may answer another object than the one allocated, or nil, so its answer is
  // what the wrapper adopts, not the variable object.
  NSObject::Constructor(objc::Send<id>(object, "initWithName:", text), true);
}

double NSTimeZone::DSTOffsetForDate(const Ref<NSDate>& date) {
  if (!date) return 0;
  return objc::Send<double>(Operator_Convert(), "daylightSavingTimeOffsetForDate:", date->Operator_Convert());
}

bool NSTimeZone::IsDSTForDate(const Ref<NSDate>& date) {
  if (!date) return false;
  // Comparing with NO turns any nonzero BOOL into true.
  return objc::Send<objc::BOOL>(Operator_Convert(), "isDaylightSavingTimeForDate:", date->Operator_Convert()) !=
         objc::NO;
}

bool NSTimeZone::IsEqual(const Ref<NSTimeZone>& other) {
  id theirs = PointerOrNil(other);
  return objc::Send<objc::BOOL>(Operator_Convert(), "isEqualToTimeZone:", theirs) != objc::NO;
}

String NSTimeZone::LocalizedName(NSTimeZoneNameStyle style, const Ref<NSLocale>& locale) {
  id theirs = PointerOrNil(locale);
  return String::FromCFString(
      objc::Send<id>(Operator_Convert(), "localizedName:locale:", static_cast<objc::NSInteger>(style), theirs));
}

Ref<NSDate> NSTimeZone::NextDSTTransition() {
  return MadeFirst<NSDate>(Operator_Convert(), "nextDaylightSavingTimeTransition");
}

Ref<NSDate> NSTimeZone::NextDSTTransition(const Ref<NSDate>& date) {
  // Cocoa answers a transition tens of thousands of years ahead for nil.
  id when = PointerOrNil(date);
  id zone = Operator_Convert();
  // PointerOrNil has already merged a Nil date with a wrapper around nil, so one test covers both.
  // Callers can't tell this Nil from a zone with no later transition.
  if (when == nullptr) return Nil;
  return Tested<NSDate>(objc::Send<id>(zone, "nextDaylightSavingTimeTransitionAfterDate:", when));
}

int64_t NSTimeZone::SecondsFromGMTForDate(const Ref<NSDate>& date) {
  id when = PointerOrNil(date);
  return objc::Send<objc::NSInteger>(Operator_Convert(), "secondsFromGMTForDate:", when);
}

String NSTimeZone::Abbreviation() { return String::FromCFString(objc::Send<id>(Operator_Convert(), "abbreviation")); }

double NSTimeZone::DSTOffset() { return objc::Send<double>(Operator_Convert(), "daylightSavingTimeOffset"); }

bool NSTimeZone::IsDST() { return objc::Send<objc::BOOL>(Operator_Convert(), "isDaylightSavingTime") != objc::NO; }

String NSTimeZone::Name() { return String::FromCFString(objc::Send<id>(Operator_Convert(), "name")); }

// Seconds east of GMT, negative to the west, with daylight saving included: a zone five hours
// behind answers -18000.
int64_t NSTimeZone::SecondsFromGMT() { return objc::Send<objc::NSInteger>(Operator_Convert(), "secondsFromGMT"); }

Ref<NSTimeZone> NSTimeZone::CreateFromAbbreviation(const String& abbreviation) {
  CFString text(abbreviation);
  return Tested<NSTimeZone>(objc::Send<id>(ClassRef(), "timeZoneWithAbbreviation:", text));
}

Ref<NSTimeZone> NSTimeZone::CreateFromName(const String& name) {
  if (!IsPlainZoneName(name)) return Nil;
  CFString text(name);
  return Tested<NSTimeZone>(objc::Send<id>(ClassRef(), "timeZoneWithName:", text));
}

Ref<NSTimeZone> NSTimeZone::LocalTimeZone() { return Tested<NSTimeZone>(objc::Send<id>(ClassRef(), "localTimeZone")); }

Ref<NSTimeZone> NSTimeZone::SystemTimeZone() {
  return Tested<NSTimeZone>(objc::Send<id>(ClassRef(), "systemTimeZone"));
}

// Callers that want the fresh zone must call SystemTimeZone afterwards.
Ref<NSTimeZone> NSTimeZone::ResetSystemTimeZone() {
  objc::Send(ClassRef(), "resetSystemTimeZone");
  return Nil;
}

Ref<NSArray> NSTimeZone::KnownTimeZoneNames() {
  // MadeFirst takes an id as receiver; the cast works because an Objective-C class is itself an
  // object that can be messaged.
  return MadeFirst<NSArray>(reinterpret_cast<id>(ClassRef()), "knownTimeZoneNames");
}

Ref<NSDictionary> NSTimeZone::AbbreviationDictionary() {
  return Tested<NSDictionary>(objc::Send<id>(ClassRef(), "abbreviationDictionary"));
}

void NSTimeZone::SetAbbreviationDictionary(const Ref<NSDictionary>& dictionary) {
  id d = PointerOrNil(dictionary);
  objc::Send(ClassRef(), "setAbbreviationDictionary:", d);
}

Ref<NSTimeZone> NSTimeZone::DefaultTimeZone() {
  return Tested<NSTimeZone>(objc::Send<id>(ClassRef(), "defaultTimeZone"));
}

// The default belongs to the whole process, so later DefaultTimeZone calls elsewhere see the
// change too.
void NSTimeZone::SetDefaultTimeZone(const Ref<NSTimeZone>& zone) {
  id z = PointerOrNil(zone);
  objc::Send(ClassRef(), "setDefaultTimeZone:", z);
}

String NSTimeZone::DataVersion() { return String::FromCFString(objc::Send<id>(ClassRef(), "timeZoneDataVersion")); }

}  // namespace Foundation
