// The time-zone wrapper against real GNUstep, with the stand-ins in place.
// Rows that depend on TZ and GNUSTEP_TZ run in a child run of this binary.
#include <gtest/gtest.h>
#include <stdio.h>
#include <time.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSLocale.h"
#include "foundation/NSTimeZone.h"
#include "tests/support/ChildProcess.h"

namespace locale_test {
namespace {

using Style = NSTimeZone::NSTimeZoneNameStyle;

// At this moment Berlin and New York are both on standard time, so the offsets expected below are
// the winter ones: 3600 and -18000.
constexpr double kJanuary2024 = 1704067200;  // 2024-01-01T00:00:00Z
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

// ---- child runs: the local zone follows TZ ----

// Run only as a child: prints what the process sees of its zones.
TEST(TimeZoneChild, DISABLED_Report) {
  // All three zones are fetched before anything is printed, so a failed assertion leaves no
  // partial report line for the parent to parse.
  Ref<NSTimeZone> local = NSTimeZone::LocalTimeZone(), def = NSTimeZone::DefaultTimeZone(),
                  system = NSTimeZone::SystemTimeZone();
  ASSERT_TRUE(local);
  ASSERT_TRUE(def);
  ASSERT_TRUE(system);
  // The "ZONES " prefix lets the parent find this line among the test runner's own output, and the
  // bars split it into four fields. ChildZones depends on this exact shape, so change both
  // together.
  printf("ZONES %s|%s|%s|%lld\n", local->Name().CString(), def->Name().CString(), system->Name().CString(),
         static_cast<long long>(local->SecondsFromGMTForDate(DateAt(kJanuary2024))));
}

// The report line in parsed form: three zone names and the local zone's offset in seconds at
// kJanuary2024.
struct Zones {
  std::string local, def, system;
  long long offset = 0;
};

// Runs the report with TZ and GNUSTEP_TZ set as given (nullopt: unset).
std::optional<Zones> ChildZones(std::optional<std::string> tz, std::optional<std::string> gnustep,
                                std::string& output) {
  // The child starts from this process's environment, with both variables removed first, so that
  // nullopt really means unset. An empty string is still inserted, and a variable that is set but
  // empty gives another result than an unset one.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("TZ");
  env.remove("GNUSTEP_TZ");
  if (tz) env.insert("TZ", QString::fromStdString(*tz));
  if (gnustep) env.insert("GNUSTEP_TZ", QString::fromStdString(*gnustep));
  // The child is this same binary. The filter picks the report alone, and the second flag is
  // needed because the test runner skips tests whose names begin with DISABLED_.
  auto child = test_support::RunChild(QCoreApplication::applicationFilePath(),
                                      {"--gtest_filter=TimeZoneChild.DISABLED_Report", "--gtest_also_run_disabled_tests"},
                                      env);
  if (!child.started) return std::nullopt;
  if (!child.ended) {
    output = "the child did not end";
    return std::nullopt;
  }
  // Stored before the checks that follow, so that a caller can show the child's text when the
  // report is rejected.
  output = child.output;
  if (child.exit_status != QProcess::NormalExit || child.exit_code != 0) return std::nullopt;
  auto at = output.find("ZONES ");
  if (at == std::string::npos) return std::nullopt;
  // The 6 is the length of "ZONES ". For "ZONES a|b|c|0" at position 0 the newline is at 13, so 13
  // - 0 - 6 = 7 characters remain: "a|b|c|0".
  std::string line = output.substr(at + 6, output.find('\n', at) - at - 6);
  std::vector<std::string> f;
  // Splits at each bar and keeps empty fields, so an empty zone name still counts towards the
  // four. On the last field bar is npos, and substr cuts the oversized length at the end of the
  // line.
  for (std::size_t start = 0;;) {
    auto bar = line.find('|', start);
    f.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (f.size() != 4) return std::nullopt;
  return Zones{f[0], f[1], f[2], std::stoll(f[3])};
}

TEST(NSTimeZone, LocalZoneFollowsTZ) {
  std::string output;
  // The baseline run with neither variable set. Its system zone and offset serve as the expected
  // values for the row whose TZ names no zone, so the test does not depend on how the machine is
  // configured.
  std::optional<Zones> own = ChildZones(std::nullopt, std::nullopt, output);
  ASSERT_TRUE(own) << output;
  EXPECT_FALSE(own->system.empty());
  EXPECT_EQ(own->local, own->system);
  EXPECT_EQ(own->def, own->system);

  struct Row {
    std::optional<std::string> tz, gnustep;
    std::string zone;  // "" for the system's own zone
    long long offset;
  };
  // A leading colon and the zone folder's path are both dropped from the name. An empty TZ means
  // UTC, a POSIX rule string falls back to the system's zone, and GNUSTEP_TZ wins over TZ. Offsets
  // are January ones: Tokyo is 9 * 3600 = 32400, New York -5 * 3600 = -18000.
  const std::vector<Row> rows = {
      {"Asia/Tokyo", std::nullopt, "Asia/Tokyo", 32400},
      {":Europe/Berlin", std::nullopt, "Europe/Berlin", 3600},
      {"/usr/share/zoneinfo/America/New_York", std::nullopt, "America/New_York", -18000},
      {"", std::nullopt, "UTC", 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", std::nullopt, "", own->offset},
      {"Europe/Berlin", "Asia/Tokyo", "Asia/Tokyo", 32400},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("TZ=" + r.tz.value_or("(unset)") + " GNUSTEP_TZ=" + r.gnustep.value_or("(unset)"));
    // Each row gets a process of its own, so no zone chosen for one row can carry over to the
    // next.
    std::optional<Zones> z = ChildZones(r.tz, r.gnustep, output);
    ASSERT_TRUE(z) << output;
    const std::string zone = r.zone.empty() ? own->system : r.zone;
    EXPECT_EQ(z->local, zone);
    EXPECT_EQ(z->def, zone);
    EXPECT_EQ(z->system, zone);
    EXPECT_EQ(z->offset, r.offset);
  }
}

// ---- in this process ----

TEST(NSTimeZone, DateQueries) {
  Ref<NSTimeZone> berlin = NSTimeZone::CreateFromName("Europe/Berlin");
  ASSERT_TRUE(berlin);
  // An empty reference stands for a nil date. The text query then gives an empty string, the
  // daylight offset 0 and the flag false.
  const Ref<NSDate> none;
  EXPECT_EQ(berlin->AbbreviationForDate(none).ToUTF8(), "");
  EXPECT_EQ(berlin->DSTOffsetForDate(none), 0.0);
  EXPECT_FALSE(berlin->IsDSTForDate(none));
  (void)berlin->SecondsFromGMTForDate(none);  // sent with nil; Cocoa answers

  // In July Berlin adds one hour of summer time to its standard hour: 3600 + 3600 = 7200. The
  // January check below sees only the 3600.
  Ref<NSDate> july = DateAt(1719835200);  // 2024-07-01T12:00:00Z
  EXPECT_EQ(berlin->AbbreviationForDate(july).ToUTF8(), "CEST");
  EXPECT_EQ(berlin->DSTOffsetForDate(july), 3600.0);
  EXPECT_TRUE(berlin->IsDSTForDate(july));
  EXPECT_EQ(berlin->SecondsFromGMTForDate(july), 7200);
  EXPECT_EQ(berlin->SecondsFromGMTForDate(DateAt(kJanuary2024)), 3600);

  Ref<NSTimeZone> ny = NSTimeZone::CreateFromName("America/New_York");
  ASSERT_TRUE(ny);
  EXPECT_EQ(ny->SecondsFromGMTForDate(DateAt(kJanuary2024)), -18000);
  // The call without a date means now, so it is compared with the query for the current time. The
  // result depends on the season, which is why no number is written here.
  EXPECT_EQ(ny->SecondsFromGMT(), ny->SecondsFromGMTForDate(DateAt(static_cast<double>(time(nullptr)))));
  EXPECT_EQ(ny->Name().ToUTF8(), "America/New_York");
  EXPECT_FALSE(ny->Abbreviation().IsEmpty());
  // Holds in summer and winter alike: the flag is set exactly when the daylight offset is not
  // zero.
  EXPECT_EQ(ny->IsDST(), ny->DSTOffset() != 0);
  // The two zones are created separately, so equality goes by the zone and not by the wrapper's
  // address.
  EXPECT_TRUE(ny->IsEqual(NSTimeZone::CreateFromName("America/New_York")));
  EXPECT_FALSE(ny->IsEqual(berlin));
  EXPECT_FALSE(ny->IsEqual(Nil));
  EXPECT_FALSE(ny->Description().IsEmpty());
}

TEST(NSTimeZone, NextDSTTransition) {
  Ref<NSTimeZone> berlin = NSTimeZone::CreateFromName("Europe/Berlin");
  Ref<NSTimeZone> utc = NSTimeZone::CreateFromName("UTC");
  ASSERT_TRUE(berlin);
  ASSERT_TRUE(utc);
  // The start lies in winter time, so the next change is the one to summer time, on the last
  // Sunday of March 2024 at 01:00 UTC.
  Ref<NSDate> after = berlin->NextDSTTransition(DateAt(1699920000));  // 2023-11-14T00:00:00Z
  ASSERT_TRUE(after);
  EXPECT_EQ(SecondsOf(after), 1711846800.0);  // 2024-03-31T01:00:00Z
  // UTC has no daylight changes, and the query with a date says so with an empty reference.
  EXPECT_FALSE(utc->NextDSTTransition(DateAt(1699920000)));
  // GNUstep answers a transition in the year 58935 for nil.
  EXPECT_FALSE(berlin->NextDSTTransition(Ref<NSDate>()));
  EXPECT_FALSE(berlin->NextDSTTransition(Blank<NSDate>()));
  // Without a date the result is never tested for emptiness alone: even UTC, which has no
  // transition, gives a reference that is not empty.
  EXPECT_TRUE(berlin->NextDSTTransition());
  EXPECT_TRUE(utc->NextDSTTransition());
}

TEST(NSTimeZone, NamesAreNotPaths) {
  EXPECT_FALSE(NSTimeZone::CreateFromName("No/Such_Zone"));
  // The factory above gives an empty reference for an unknown name, but the constructor still
  // makes a wrapper, with a null native object inside. Code that uses the constructor must
  // therefore test Operator_Convert().
  Ref<NSTimeZone> none = New<NSTimeZone>(String("No/Such"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->Operator_Convert(), nullptr);

  // A valid zone file outside the zone folder, which a relative name reaches.
  std::filesystem::path outside = TestFolder() / "Planted";
  // Overwriting lets the test run again in a folder that still holds the copy.
  std::filesystem::copy_file(std::string(kZoneFolder) + "/Asia/Tokyo", outside,
                             std::filesystem::copy_options::overwrite_existing);
  std::string climb;
  // One "../" for each folder below the root: /usr/share/zoneinfo gives "../../../". The root part
  // itself is skipped.
  for (auto part : std::filesystem::path(kZoneFolder)) {
    if (part != "/") climb += "../";
  }
  const std::string escaping = climb + outside.relative_path().string();
  {
    // Sent past the wrapper to show that this path does reach a zone. Without that proof, the
    // refusal below could pass merely because the path was wrong.
    CFString raw(escaping);
    id reached = objc::Send<id>(NSClassFromString("NSTimeZone"), "timeZoneWithName:", raw.get());
    EXPECT_NE(reached, nullptr) << "GNUstep no longer follows the path: " << escaping;
  }
  // The explicit length 14 keeps the NUL after the 13 characters of "Europe/Berlin"; a plain
  // literal would end before it and name a valid zone.
  const std::vector<std::string> refused = {
      "",
      outside.string(),
      escaping,
      "Europe/./Berlin",
      "Europe/../Europe/Berlin",
      "..",
      ".",
      "Europe/Berlin/..",
      std::string("Europe/Ber\nlin"),
      std::string("Europe/Berlin\0", 14),
      "Europe/Ber\x7flin",
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_FALSE(NSTimeZone::CreateFromName(String(name)));
    Ref<NSTimeZone> made = New<NSTimeZone>(String(name));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Operator_Convert(), nullptr);
  }
  // A slash alone is no reason for refusal: ordinary names contain one.
  EXPECT_TRUE(NSTimeZone::CreateFromName("Europe/Berlin"));
  EXPECT_NE(New<NSTimeZone>(String("Europe/Berlin"))->Operator_Convert(), nullptr);
}

TEST(NSTimeZone, SharedZones) {
  EXPECT_FALSE(NSTimeZone::ResetSystemTimeZone());
  EXPECT_FALSE(NSTimeZone::ResetSystemTimeZone());
  Ref<NSArray> names = NSTimeZone::KnownTimeZoneNames();
  ASSERT_TRUE(names);
  EXPECT_GT(names->Count(), 100);

  Ref<NSTimeZone> one = NSTimeZone::LocalTimeZone(), two = NSTimeZone::LocalTimeZone();
  ASSERT_TRUE(one);
  ASSERT_TRUE(two);
  // Each call makes a new wrapper around the same native zone, so identity must be judged on the
  // native object.
  EXPECT_NE(one.get(), two.get());
  EXPECT_EQ(one->Operator_Convert(), two->Operator_Convert());

  Ref<NSTimeZone> before = NSTimeZone::DefaultTimeZone();
  ASSERT_TRUE(before);
  const std::string original = before->Name().ToUTF8();
  // Picks a zone that differs from the current default, so the change is visible on a machine set
  // to Tokyo too.
  const std::string other = original == "Asia/Tokyo" ? "Europe/Berlin" : "Asia/Tokyo";
  NSTimeZone::SetDefaultTimeZone(NSTimeZone::CreateFromName(other));
  EXPECT_EQ(NSTimeZone::DefaultTimeZone()->Name().ToUTF8(), other);
  // The local zone follows the default zone, not only the system's.
  EXPECT_EQ(NSTimeZone::LocalTimeZone()->Name().ToUTF8(), other);
  NSTimeZone::SetDefaultTimeZone(Nil);  // back to the system's zone
  Ref<NSTimeZone> after = NSTimeZone::DefaultTimeZone();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Name().ToUTF8(), NSTimeZone::SystemTimeZone()->Name().ToUTF8());
  // The default zone is shared by the whole process, so it is put back for the tests that run
  // after this one.
  NSTimeZone::SetDefaultTimeZone(before);
  EXPECT_EQ(NSTimeZone::DefaultTimeZone()->Name().ToUTF8(), original);
}

TEST(NSTimeZone, AbbreviationDictionary) {
  Ref<NSDictionary> own = NSTimeZone::AbbreviationDictionary();
  ASSERT_TRUE(own);
  Ref<NSTimeZone> cet = NSTimeZone::CreateFromAbbreviation("CET");
  ASSERT_TRUE(cet);
  // Which zone CET stands for is left open; the name is only recorded, to compare once the table
  // is restored.
  const std::string cetZone = cet->Name().ToUTF8();

  Ref<NSDictionary> mine = Dictionary({{"LMT1", "Asia/Tokyo"}, {"LMT2", "../../../etc/Planted"}, {"LMT3", "No/Such"}});
  NSTimeZone::SetAbbreviationDictionary(mine);
  Ref<NSDictionary> back = NSTimeZone::AbbreviationDictionary();
  ASSERT_TRUE(back);
  // The table is stored as given, including the two entries that name no usable zone. Those are
  // refused only when a zone is made from them.
  EXPECT_TRUE(objc::Send<objc::BOOL>(back->Operator_Convert(), "isEqualToDictionary:", mine->Operator_Convert()));
  Ref<NSTimeZone> tokyo = NSTimeZone::CreateFromAbbreviation("LMT1");
  ASSERT_TRUE(tokyo);
  EXPECT_EQ(tokyo->Name().ToUTF8(), "Asia/Tokyo");
  EXPECT_FALSE(NSTimeZone::CreateFromAbbreviation("LMT2"));
  EXPECT_FALSE(NSTimeZone::CreateFromAbbreviation("LMT3"));
  // Setting a table replaces the old one and does not merge with it, so CET is unknown until Nil
  // restores the built-in entries.
  EXPECT_FALSE(NSTimeZone::CreateFromAbbreviation("CET"));

  NSTimeZone::SetAbbreviationDictionary(Nil);
  Ref<NSTimeZone> restored = NSTimeZone::CreateFromAbbreviation("CET");
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->Name().ToUTF8(), cetZone);
  EXPECT_FALSE(NSTimeZone::CreateFromAbbreviation("LMT1"));
  EXPECT_EQ(NSTimeZone::AbbreviationDictionary()->Count(), own->Count());
}

TEST(NSTimeZone, DataVersion) {
  std::ifstream in(std::string(kZoneFolder) + "/tzdata.zi");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // rfind with position 0 tests only the start of the line. The prefix is 10 characters long, so
  // substr(10) below leaves just the version.
  ASSERT_EQ(line.rfind("# version ", 0), 0u) << line;
  EXPECT_EQ(NSTimeZone::DataVersion().ToUTF8(), line.substr(10));
}

TEST(NSTimeZone, LocalizedNames) {
  Ref<NSTimeZone> berlin = NSTimeZone::CreateFromName("Europe/Berlin");
  // A set locale keeps the expected texts independent of the machine's language.
  Ref<NSLocale> us = New<NSLocale>(String("en_US"));
  ASSERT_TRUE(berlin);
  struct Row {
    // A plain integer, so that the table can also hold 9, a style expected to give an empty name.
    int64_t style;
    const char* name;
  };
  // The styles come in pairs of a long and a short form: standard time, daylight time, then the
  // generic name that holds all year.
  const Row rows[] = {
      {0, "Central European Standard Time"},
      {1, "GMT+1"},
      {2, "Central European Summer Time"},
      {3, "GMT+2"},
      {4, "Central European Time"},
      {5, "Germany Time"},
      {9, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.style);
    EXPECT_EQ(berlin->LocalizedName(static_cast<Style>(r.style), us).ToUTF8(), r.name);
  }
  // The current locale stands in for a Nil one.
  EXPECT_FALSE(berlin->LocalizedName(Style::Standard, Nil).IsEmpty());
  EXPECT_FALSE(berlin->LocalizedName(Style::Generic, Nil).IsEmpty());
}

}  // namespace
}  // namespace locale_test
