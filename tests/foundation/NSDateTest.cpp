// The date wrapper against real GNUstep dates; the conversions to and from
// the framework's Date in real zones, each in a process started with its TZ.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSDate.h"
#include "foundation/NSTimeZone.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Date.h"
#include "tests/support/ChildRun.h"

namespace collections_test {
namespace {

using test_support::ChildChecks;
using test_support::ScopedEnvironment;

// For messages only. It prints six decimals, so a difference shown as 0.000000 can still have
// failed the checks, which compare the doubles exactly.
std::string Show(double value) { return std::to_string(value); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The wall clock and the instant name the same moment. For Kolkata, 12:00 at +05:30 is 06:30 UTC,
// so its instant is 19800 seconds smaller than that of London's 12:00 at +0000 on the same day.
struct ZoneCase {
  const char* tz;
  const char* wall;      // a local wall clock
  double instant;        // its seconds since 1970, UTC
  const char* epochWall; // the local wall clock at 1970-01-01 00:00:00 UTC
  const char* offset;    // as Cocoa's descriptions show it
};

// Runs inside the child process, where the parent's test results are out of reach. Failures are
// collected in checks, and Finish must end the process with code 0 and the text the parent looks
// for.
void CheckConversions(const ZoneCase& c) {
  ChildChecks checks;
  Date d;
  // The text carries no zone, so it is read in the zone of this process. That is what makes the
  // instant below depend on TZ.
  d.SetSQLDateTime(c.wall);
  Ref<NSDate> n = Convert<NSDate>(d);
  checks.Expect(n->TimeIntervalSince1970() == c.instant, "instant " + Show(n->TimeIntervalSince1970()));
  checks.Expect(New<NSDate>(d)->IsEqual(n), "constructor from Date");

  Date back = *n;
  // Seconds, wall clock and offset are compared separately, since no single one is enough: two
  // instants an hour apart can show the same wall clock when summer time ends.
  checks.Expect(back.TotalSeconds() == d.TotalSeconds(), "round trip " + Show(back.TotalSeconds() - d.TotalSeconds()));
  checks.Expect(back.SQLDateTime() == c.wall, "round trip reads " + back.SQLDateTime());
  checks.Expect(back.GMTOffset() == d.GMTOffset(), "round trip offset " + Show(back.GMTOffset()));
  std::any variant = n->VariantValue();
  // The pointer form gives null for another type and stops the expression there, so the value form
  // after it cannot throw.
  checks.Expect(std::any_cast<Date>(&variant) != nullptr &&
                    std::any_cast<Date>(variant).TotalSeconds() == back.TotalSeconds(),
                "variant");

  // Zero seconds must count as a real date. The reading also needs the offset in force in 1970,
  // which may differ from that of the case's own date: Berlin in July 2021 stands at +2, yet reads
  // 01:00:00 here.
  Date epoch = *NSDate::DateSince1970(0);
  checks.Expect(epoch.SQLDateTime() == c.epochWall, "1970 reads " + epoch.SQLDateTime());

  // Descriptions without a zone show TZ's zone, as Date does.
  const std::string expected = std::string(c.wall) + " " + c.offset;
  const std::string described = n->Description(Nil);
  checks.Expect(Contains(described, expected), "description " + described);
  checks.Expect(Contains(n->Description(), expected), "root description " + std::string(n->Description()));
  checks.Finish();
}

TEST(NSDateTest, ConversionsInRealZones) {
  // This style starts the test binary afresh for the child, so its time zone is set up from the
  // changed environment and not from anything the parent has already cached.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Names of the form Etc/GMT+5 have the sign reversed and lie west of Greenwich: midnight there
  // is 05:00 UTC, hence 5 * 3600 seconds and the offset -0500.
  const std::vector<ZoneCase> cases = {
      {"Etc/GMT+5", "1970-01-01 00:00:00", 5 * 3600, "1969-12-31 19:00:00", "-0500"},
      {"UTC", "1970-01-02 00:00:00", 86400, "1970-01-01 00:00:00", "+0000"},
      {"Europe/Berlin", "2021-01-15 12:00:00", 1610708400, "1970-01-01 01:00:00", "+0100"},
      {"Europe/Berlin", "2021-07-15 12:00:00", 1626343200, "1970-01-01 01:00:00", "+0200"},
      {"America/New_York", "2021-07-15 12:00:00", 1626364800, "1969-12-31 19:00:00", "-0400"},
      // London stood at +1 on 1970-01-01.
      {":Europe/London", "2021-01-15 12:00:00", 1610712000, "1970-01-01 01:00:00", "+0000"},
      {"Asia/Kolkata", "2021-01-15 12:00:00", 1610692200, "1970-01-01 05:30:00", "+0530"},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " " + c.wall);
    // Must be in place before the child starts, because the child inherits it. GNUSTEP_TZ is given
    // as null so that TZ alone decides the zone.
    ScopedEnvironment env({{"TZ", c.tz}, {"GNUSTEP_TZ", nullptr}});
    EXPECT_EXIT(CheckConversions(c), ::testing::ExitedWithCode(0), "child checks passed");
  }
}

void CheckAcrossChanges() {
  ChildChecks checks;
  struct Case {
    double instant;
    const char* wall;
  };
  // Berlin, 2021: 02:00 skipped on 28 March, 02:00 to 03:00 shown twice on
  // 31 October.
  for (const Case& c : {Case{1616893199, "2021-03-28 01:59:59"}, Case{1616893200, "2021-03-28 03:00:00"},
                        Case{1635640200, "2021-10-31 02:30:00"}, Case{1635643800, "2021-10-31 02:30:00"},
                        Case{1635647400, "2021-10-31 03:30:00"}}) {
    // Only this direction is checked, from instant to wall clock, because 02:30 on 31 October
    // stands for two instants, 1635640200 at +2 and 1635643800 at +1. In March, a single second
    // leads from 01:59:59 to 03:00:00.
    Date d = *NSDate::DateSince1970(c.instant);
    checks.Expect(d.SQLDateTime() == c.wall, std::to_string(c.instant) + " reads " + d.SQLDateTime());
  }
  checks.Finish();
}

TEST(NSDateTest, ConversionsAcrossChangesOfOffset) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScopedEnvironment env({{"TZ", "Europe/Berlin"}, {"GNUSTEP_TZ", nullptr}});
  EXPECT_EXIT(CheckAcrossChanges(), ::testing::ExitedWithCode(0), "child checks passed");
}

TEST(NSDateTest, EarlierAndLaterAnswerTheVeryWrappers) {
  Ref<NSDate> a = NSDate::DateSince1970(100), b = NSDate::DateSince1970(200);
  // The addresses of the wrappers are compared, so a new wrapper around the same date would fail.
  // With Nil as the argument, both methods answer the receiver.
  EXPECT_EQ(a->Earlier(b).get(), a.get());
  EXPECT_EQ(b->Earlier(a).get(), a.get());
  EXPECT_EQ(a->later(b).get(), b.get());
  EXPECT_EQ(b->later(a).get(), b.get());
  EXPECT_EQ(a->Earlier(Nil).get(), a.get());
  EXPECT_EQ(a->later(Nil).get(), a.get());
}

TEST(NSDateTest, FactoriesAndArithmetic) {
  Ref<NSDate> f1 = NSDate::DistantFuture(), f2 = NSDate::DistantFuture();
  ASSERT_TRUE(f1 && f2);
  EXPECT_NE(f1.get(), f2.get());
  EXPECT_TRUE(f1->IsEqual(f2));
  EXPECT_EQ(NSDate::DistantPast()->Compare(f1), NSComparisonResult::NSOrderedAscending);

  // Halves and quarters are exact in binary, so these values survive the change of reference date
  // and can be compared without a tolerance.
  Ref<NSDate> d = NSDate::DateSinceReference(1234.5);
  EXPECT_EQ(d->TimeIntervalSinceReference(), 1234.5);
  EXPECT_EQ(NSDate::DateSince1970(-98765.25)->TimeIntervalSince1970(), -98765.25);
  // Even adding zero makes a new wrapper, equal to the old one.
  Ref<NSDate> same = d->AddTimeInterval(0);
  ASSERT_TRUE(same);
  EXPECT_NE(same.get(), d.get());
  EXPECT_TRUE(same->IsEqual(d));
  EXPECT_EQ(d->Compare(d), NSComparisonResult::NSOrderedSame);
  EXPECT_EQ(d->Compare(d->AddTimeInterval(1)), NSComparisonResult::NSOrderedAscending);
  // The interval runs from the argument to the receiver, so a receiver 90 seconds later gives +90,
  // and one made 30 seconds earlier gives -30.
  EXPECT_EQ(d->AddTimeInterval(90)->TimeInterval(d), 90);
  EXPECT_EQ(NSDate::DateSince(60, d)->TimeInterval(d), 60);
  EXPECT_EQ(New<NSDate>(-30.0, d)->TimeInterval(d), -30);

  // Now, in several spellings.
  EXPECT_TRUE(NSDate::Now());
  // Without an argument the interval is counted from the current time, which moves on between the
  // two calls; the tolerance of 2 seconds covers that.
  EXPECT_NEAR(NSDate::Now()->TimeInterval(), 0, 2);
  EXPECT_NEAR(New<NSDate>()->TimeInterval(), 0, 2);
  EXPECT_NEAR(New<NSDate>(3600.0)->TimeInterval(), 3600, 2);
  EXPECT_NEAR(NSDate::DateSinceNow(-60)->TimeInterval(), -60, 2);
  Date now;
  EXPECT_NEAR(Convert<NSDate>(now)->TimeInterval(), 0, 2);
}

TEST(NSDateTest, DescriptionsWithAFormat) {
  Ref<NSTimeZone> utc = New<NSTimeZone>(
      objc::Send<id>(NSClassFromString("NSTimeZone"), "timeZoneWithName:", CFString(String("UTC")).get()), false);
  // An unknown zone name would give nil, and the texts below would then depend on the zone of the
  // machine.
  ASSERT_NE(utc->Operator_Convert(), nullptr);
  Ref<NSDate> d = NSDate::DateSince1970(0);
  struct Case {
    const char* format;
    const char* expected;
  };
  // GNUstep reads past the end of a format ending inside a conversion.
  for (const Case& c : {Case{"%Y-%m-%d %H:%M", "1970-01-01 00:00"}, Case{"%", "%"}, Case{"abc%", "abc%"},
                        Case{"%12", "%12"}, Case{"%Y%", "1970%"}, Case{"%%", "%"}, Case{"100%%", "100%"},
                        Case{"", ""}}) {
    SCOPED_TRACE(c.format);
    // A conversion cut off at the end of the format comes out as written, while complete ones
    // before it still work: "%Y%" gives "1970%". A doubled percent sign is complete and gives a
    // single one.
    EXPECT_EQ(d->Description(c.format, utc, Nil), c.expected);
  }
  // The local zone is used here, so only the presence of some text can be checked.
  EXPECT_FALSE(d->Description(Nil).ToUTF8().empty());
}

TEST(NSDateTest, NilReceiverRaises) {
  Ref<NSDate> none;
  EXPECT_THROW(none->TimeIntervalSince1970(), NilObjectException);
  // The conversion operator is reached by dereferencing the empty reference, and this path must
  // raise just as the arrow does.
  EXPECT_THROW(static_cast<Date>(*none), NilObjectException);
}

}  // namespace
}  // namespace collections_test
