// The framework's Date in real time zones, each in a process started with
// its TZ.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/framework/Date.h"
#include "tests/support/ChildRun.h"

namespace {

using test_support::ChildChecks;
using test_support::ScopedEnvironment;

// 1904-01-01 to 1970-01-01, in seconds.
constexpr double kEpochTo1970 = 2082844800.0;

// The wall clock's seconds since 1904, independent of any zone.
double WallSeconds(int year, int month, int day, int hour, int minute, int second) {
  // Months count from 0 and years from 1900 in std::tm. timegm takes the fields as UTC, so the
  // child's TZ cannot shift the expected value: 1970-01-01 00:00:00 gives 0 there and 2082844800
  // here.
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return kEpochTo1970 + static_cast<double>(timegm(&t));
}

std::string Show(double value) { return std::to_string(value); }

// The text is both parsed and compared character for character with SQLDateTime, so it has to be
// zero-padded as "2021-01-15 12:00:00".
struct Moment {
  const char* text;
  double offset;  // hours
};

// Runs as the statement of EXPECT_EXIT, in a child whose TZ is the zone under test; the checks are
// gathered and reported by Finish at the end.
void CheckMoments(const std::vector<Moment>& moments) {
  ChildChecks checks;
  for (const Moment& m : moments) {
    Date d;
    d.SetSQLDateTime(m.text);
    int y, mo, da, h, mi, s;
    std::sscanf(m.text, "%d-%d-%d %d:%d:%d", &y, &mo, &da, &h, &mi, &s);
    // The total counts wall-clock seconds, so the zone's offset must not show in it. Whole seconds
    // of this size are exact in a double, which is why == is enough.
    checks.Expect(d.TotalSeconds() == WallSeconds(y, mo, da, h, mi, s),
                  std::string(m.text) + " total " + Show(d.TotalSeconds()));
    checks.Expect(d.GMTOffset() == m.offset, std::string(m.text) + " offset " + Show(d.GMTOffset()));
    checks.Expect(d.SQLDateTime() == m.text, std::string(m.text) + " reads " + d.SQLDateTime());
    // The way back: given only the wall-clock total, a second Date must arrive at the same text
    // and offset.
    Date e;
    e.SetTotalSeconds(d.TotalSeconds());
    checks.Expect(e.SQLDateTime() == m.text && e.GMTOffset() == m.offset,
                  std::string(m.text) + " by seconds reads " + e.SQLDateTime());
  }
  checks.Finish();
}

TEST(DateTest, WallClockAndOffsetInRealZones) {
  // The threadsafe style starts the test program anew for the child, so the C library there reads
  // TZ from scratch.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Zone {
    const char* tz;
    std::vector<Moment> moments;
  };
  // POSIX-style names count westward, so Etc/GMT+5 is -5 hours. London has 1 in January 1970
  // because Britain kept summer time all year then.
  const std::vector<Zone> zones = {
      {"Asia/Kolkata", {{"2021-01-15 12:00:00", 5.5}, {"1970-01-01 00:00:00", 5.5}}},
      // Both sides of both changes of 2021.
      {"Europe/Berlin",
       {{"2021-03-28 01:30:00", 1}, {"2021-03-28 03:30:00", 2}, {"2021-10-31 01:30:00", 2},
        {"2021-10-31 03:30:00", 1}, {"2021-07-15 12:00:00", 2}}},
      {"America/New_York", {{"2021-03-14 01:59:59", -5}, {"2021-03-14 03:00:00", -4}, {"2021-11-07 03:00:00", -5}}},
      {"Europe/London", {{"1970-01-01 00:00:00", 1}, {"2021-01-15 12:00:00", 0}}},
      {"Etc/GMT+5", {{"1970-01-01 00:00:00", -5}, {"1900-06-01 10:20:30", -5}, {"2200-12-31 23:59:59", -5}}},
  };
  for (const Zone& zone : zones) {
    SCOPED_TRACE(zone.tz);
    // Has to precede EXPECT_EXIT and outlive it, as the child inherits the environment at its
    // start.
    ScopedEnvironment env({{"TZ", zone.tz}});
    EXPECT_EXIT(CheckMoments(zone.moments), ::testing::ExitedWithCode(0), "child checks passed");
  }
}

// The expected values hold only under Europe/Berlin, which the calling test sets.
void CheckChanges() {
  ChildChecks checks;
  Date before, after;
  before.SetSQLDateTime("2021-03-28 01:30:00");
  after.SetSQLDateTime("2021-03-28 03:30:00");
  // Two wall-clock hours, one real hour.
  checks.Expect(after.TotalSeconds() - before.TotalSeconds() == 7200, "wall difference");
  // A wall clock skipped by the spring change moves forward by the change;
  // one shown twice in autumn gets its first moment.
  Date gap;
  gap.SetSQLDateTime("2021-03-28 02:30:00");
  checks.Expect(gap.SQLDateTime() == "2021-03-28 03:30:00", "gap reads " + gap.SQLDateTime());
  // Whatever was asked before (the C library remembers its last answer).
  for (const char* earlier : {"2021-10-31 03:30:00", "2021-10-31 01:30:00", "2021-03-28 02:30:00"}) {
    Date previous;
    previous.SetSQLDateTime(earlier);
    Date twice;
    twice.SetSQLDateTime("2021-10-31 02:30:00");
    // 02:30 occurs first at offset 2, then again at offset 1 once the clock goes back; 2 means the
    // first was taken.
    checks.Expect(twice.GMTOffset() == 2, std::string("repeated hour offset after ") + earlier);
    Date skipped;
    skipped.SetSQLDateTime("2021-03-28 02:30:00");
    checks.Expect(skipped.SQLDateTime() == "2021-03-28 03:30:00", std::string("gap after ") + earlier);
  }
  // Seconds with a fraction keep it.
  Date fraction;
  // A quarter is exact in binary, so the sum compares with ==; the text shows whole seconds only.
  fraction.SetTotalSeconds(WallSeconds(2021, 7, 1, 8, 0, 0) + 0.25);
  checks.Expect(fraction.TotalSeconds() == WallSeconds(2021, 7, 1, 8, 0, 0) + 0.25, "fraction");
  checks.Expect(fraction.SQLDateTime() == "2021-07-01 08:00:00", "fraction reads " + fraction.SQLDateTime());
  checks.Finish();
}

TEST(DateTest, DaylightSavingChanges) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScopedEnvironment env({{"TZ", "Europe/Berlin"}});
  EXPECT_EXIT(CheckChanges(), ::testing::ExitedWithCode(0), "child checks passed");
}

TEST(DateTest, NewDateIsNow) {
  Date d;
  // std::time counts in UTC; adding the offset, 19800 seconds for 5.5 hours, turns it into
  // wall-clock time. The tolerance covers the moment between the two clock readings.
  const double expected = kEpochTo1970 + static_cast<double>(std::time(nullptr)) + 3600 * d.GMTOffset();
  EXPECT_NEAR(d.TotalSeconds(), expected, 2.0);
}

TEST(DateTest, BadSQLDateTimeRaises) {
  for (const char* text : {"", "2021-01-15", "2021-13-01 00:00:00", "2021-02-30 00:00:00", "2021-01-15T12:00:00",
                           "2021-01-15 24:00:00", " 2021-01-15 12:00:00", "2021-01-15 12:00:00x", "2021-1-15 12:00:00",
                           "2021-01-15 12:60:00", "abcd-ef-gh ij:kl:mn"}) {
    SCOPED_TRACE(text);
    Date d;
    // A rejected text must leave the earlier value in place, not a half-parsed one.
    const double before = d.TotalSeconds();
    EXPECT_THROW(d.SetSQLDateTime(text), UnsupportedFormatException);
    EXPECT_EQ(d.TotalSeconds(), before);
  }
}

}  // namespace
