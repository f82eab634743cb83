// The stand-in update framework, driven by message as the update module
// drives it, with the platform's update host and a loopback feed server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <QTcpServer>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/support/RefusedPort.h"
#include "FakeService.h"
#include "app/App.h"
#include "platform/framework/Application.h"
#include "platform/framework/net/HTTPSocket.h"
#include "tests/app/ShellTestSupport.h"
#include "update/Sparkle.h"
#include "platform/appkit/AppKit.h"
#include "platform/appkit/LumetraUpdateHost.h"
#include "platform/core/DebugLog.h"
#include "tests/support/EventLoop.h"
#include "tests/update/UpdateTestSupport.h"

namespace fs = std::filesystem;
using namespace updatetest;
using objc::Send;

namespace {

constexpr const char* kFeedPath = "/mac/appcast.xml";

// Drives the shared updater by message, without the App or the Sparkle wrapper. Each test gets an
// empty log, but updater_ is the same object throughout the process and keeps its feed and flags
// from test to test.
class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink goes in first, so that lines written while the host registers and the framework
    // loads are caught too. It captures this fixture, so it must not outlive it; TearDown puts the
    // old one back.
    old_sink_ = SetDebugLogSink([this](const std::string& line) { log_.push_back(line); });
    // Registers the host class that the updater hands its checks to. Without it a check sends no
    // request and shows no alert, as StandInWithoutHost demonstrates.
    AppKit::RegisterAdditions();
    updater_ = SharedUpdaterAt(OwnFrameworkPath());
    ASSERT_NE(updater_, nullptr);
  }
  void TearDown() override {
    CloseAlerts();
    SetDebugLogSink(old_sink_);
  }

  void SetFeed(const std::string& url) { Send(updater_, "setFeedURL:", URL(url)); }
  void Check() { Send(updater_, "checkForUpdates:", nullptr); }
  // The result of the wait is not looked at: after 20 seconds without an alert the function
  // returns all the same, and the caller's check for null is what fails the test. An alert that is
  // already open ends the wait at once, so this cannot tell a new alert from an old one.
  QMessageBox* WaitForAlert() {
    testloop::WaitUntil([] { return !Alerts().empty(); }, 20000);
    return Alert();
  }
  std::vector<std::string> LogLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the start of the line, so this asks
    // whether the line begins with the prefix.
    for (const auto& line : log_)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }

  id updater_ = nullptr;
  std::vector<std::string> log_;
  DebugLogSink old_sink_;
};

// Asks the framework's own comparator for the order of two versions. A null pointer is passed on
// as nil and not as an empty string, so that both can be tested. The comparator is looked up at
// the first call and used for the rest of the run.
int Compare(const char* a, const char* b) {
  static id comparator = Send<id>(ClassInBundle(OwnFrameworkPath(), "SUStandardVersionComparator"),
                                  "defaultComparator");
  id left = a ? String(a) : nullptr;
  id right = b ? String(b) : nullptr;
  return static_cast<int>(Send<objc::NSInteger>(comparator, "compareVersion:toVersion:", left, right));
}

TEST(VersionComparator, OrdersVersionsPartByPart) {
  // A version splits at separators and also where digits and letters meet: "1.0b10" gives 1, 0, b,
  // 10 and "1.0b9" gives 1, 0, b, 9, so the last parts decide and the order is 1. Words go by byte
  // value, which puts "B" (66) before "a" (97).
  struct Case {
    const char* a;
    const char* b;
    int order;  // -1: a is lower, 0: same, 1: a is higher
  } cases[] = {
      {"1.0", "1.0", 0},
      {"1.0", "1.1", -1},
      {"1.10", "1.9", 1},                 // by value, not as text
      {"1.010", "1.9", 1},                // leading zeros dropped
      {"007", "7", 0},
      {"2", "10", -1},
      {"123456789012345678901234567890", "123456789012345678901234567891", -1},  // any length
      {"99999999999999999999", "100000000000000000000", -1},
      {"1.0", "1.0.0", 0},                // trailing zero numbers change nothing
      {"1", "1.0.0.0", 0},
      {"1.0", "1.0.1", -1},               // a non-zero number: the shorter is lower
      {"1.0", "1.0b1", 1},                // a word: the shorter is higher
      {"1.0", "1.0.0b1", 1},
      {"1.0b1", "1.0b2", -1},
      {"1.0b10", "1.0b9", 1},
      {"1.0.1", "1.0b1", 1},
      {"1.0-2", "1.0-1", 1},
      {"99999999999999999999999", "99999999999999999999998", 1},
      {"1.0b2", "1.0rc1", -1},            // words by their bytes
      {"1.0B", "1.0a", -1},
      {"1.0a", "1.0ab", -1},
      {"1.0.1", "1.0a", 1},               // a number ranks above a word
      {"1-2", "1.2", 0},                  // separators only separate
      {"1_2+3", "1.2.3", 0},
      {"1..2", "1.2", 0},
      {"1.0", "", 1},
      {"", "", 0},
      {"alpha", "1", -1},
      {nullptr, "1", -1},                 // nil counts as ""
      {nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    // A std::string cannot be made from a null pointer, so the nil cases need a text of their own
    // here.
    SCOPED_TRACE(std::string(c.a ? c.a : "nil") + " vs " + (c.b ? c.b : "nil"));
    EXPECT_EQ(Compare(c.a, c.b), c.order);
    // Swapping the sides must turn the sign, so each row checks both directions, and an order of 0
    // has to stay 0.
    EXPECT_EQ(Compare(c.b, c.a), -c.order);
  }
}

// What the reader made of one feed. The count is of the items it kept, not of those in the XML: an
// item without a usable version is not in it. A feed can be read well (ok) and still give no item;
// the strings are then empty.
struct Read {
  bool ok;
  size_t count;
  std::string newest, shown, link;
};

// Feeds the bytes straight to the framework's reader, with no server or updater in between. The
// appcast is autoreleased into the pool that the test main opens for each test, so it lives until
// the test ends.
Read ReadFeed(const std::string& xml) {
  Class cls = ClassInBundle(OwnFrameworkPath(), "SUAppcast");
  id appcast = Send<id>(Send<id>(Send<id>(cls, "alloc"), "init"), "autorelease");
  // The length goes along with the pointer, so zero bytes inside the text, as in the UTF-16 feeds
  // further down, do not end it early.
  id data = Send<id>(ClassNamed("NSData"), "dataWithBytes:length:", static_cast<const void*>(xml.data()),
                     objc::NSUInteger{xml.size()});
  Read r;
  r.ok = Send<objc::BOOL>(appcast, "readData:", data) != objc::NO;
  r.count = Send<objc::NSUInteger>(Send<id>(appcast, "items"), "count");
  id newest = Send<id>(appcast, "newestItem");
  r.newest = Text(Send<id>(newest, "versionString"));
  r.shown = Text(Send<id>(newest, "displayVersionString"));
  r.link = Text(Send<id>(newest, "linkString"));
  return r;
}

TEST(Appcast, ReadsItemsAsTheFeedWritesThem) {
  struct Case {
    const char* what;
    std::string xml;
    Read expected;
  } cases[] = {
      {"enclosure versions", Feed({Item("12", "1.2", "https://example.invalid/notes")}),
       {true, 1, "12", "1.2", "https://example.invalid/notes"}},
      {"highest of several, first of equals",
       Feed({Item("9", "0.9"), Item("13", "1.3", "https://a.invalid/"), Item("10"), Item("13.0", "other")}),
       {true, 4, "13", "1.3", "https://a.invalid/"}},
      {"display version falls back to the version", Feed({Item("14")}), {true, 1, "14", "14", ""}},
      {"child elements when the enclosure has none",
       Feed({"<item><sparkle:version>20</sparkle:version><sparkle:shortVersionString> 2.0 "
             "</sparkle:shortVersionString><link>\n  https://b.invalid/x \n</link></item>"}),
       {true, 1, "20", "2.0", "https://b.invalid/x"}},
      {"CDATA sections are text",
       Feed({"<item><sparkle:version><![CDATA[9.0]]></sparkle:version><link> https://c.invalid/<![CDATA[a&b]]>"
             "x </link></item>"}),
       {true, 1, "9.0", "9.0", "https://c.invalid/a&bx"}},
      {"a version past 4,096 characters is not kept",
       Feed({"<item><sparkle:version>" + std::string(4096, ' ') + "7</sparkle:version></item>", Item("6")}),
       {true, 1, "6", "6", ""}},
      {"a link past 4,096 characters is not kept",
       Feed({"<item><link>https://d.invalid/" + std::string(4079, 'a') + "</link>" + Item("8").substr(6)}),
       {true, 1, "8", "8", ""}},
      {"a link of 4,096 characters is kept",
       Feed({Item("8", "", "https://e.invalid/" + std::string(4078, 'a'))}),
       {true, 1, "8", "8", "https://e.invalid/" + std::string(4078, 'a')}},
      {"the enclosure wins over the element",
       Feed({"<item><sparkle:version>30</sparkle:version><enclosure sparkle:version=\"31\"/></item>"}),
       {true, 1, "31", "31", ""}},
      {"items without a version are left out",
       Feed({Item(""), "<item><title>nothing</title></item>", Item("5")}), {true, 1, "5", "5", ""}},
      {"names match as written: another prefix is not sparkle",
       "<rss xmlns:sp=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
       "<item><enclosure sp:version=\"40\"/></item></channel></rss>",
       {true, 0, "", "", ""}},
      {"items outside the channel do not count",
       "<rss><item><enclosure sparkle:version=\"50\"/></item><channel></channel></rss>", {true, 0, "", "", ""}},
      {"nested items do not count",
       "<rss><channel><group><item><enclosure sparkle:version=\"60\"/></item></group></channel></rss>",
       {true, 0, "", "", ""}},
      {"not RSS", "<feed><entry><enclosure sparkle:version=\"1\"/></entry></feed>", {false, 0, "", "", ""}},
      {"not XML", "this is no feed", {false, 0, "", "", ""}},
      {"cut short", Feed({Item("12")}).substr(0, 150), {false, 0, "", "", ""}},
      {"empty", "", {false, 0, "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadFeed(c.xml);
    EXPECT_EQ(r.ok, c.expected.ok);
    EXPECT_EQ(r.count, c.expected.count);
    EXPECT_EQ(r.newest, c.expected.newest);
    EXPECT_EQ(r.shown, c.expected.shown);
    EXPECT_EQ(r.link, c.expected.link);
  }
}

TEST(Appcast, NeverReadsOrExpandsEntities) {
  // The process id keeps test programs running side by side from sharing the file. The inner block
  // closes the stream, so the 99 is on disk before the feed is read.
  fs::path secret = fs::temp_directory_path() / ("lumetra-entity-" + std::to_string(::getpid()));
  { std::ofstream(secret) << "99"; }
  Read r = ReadFeed("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY v SYSTEM \"file://" + secret.string() +
                    "\">]><rss><channel><item><sparkle:version>1&v;</sparkle:version></item></channel></rss>");
  fs::remove(secret);
  // Had the entity been replaced by the file's content, "1&v;" would read as 1 followed by 99. The
  // check leaves open whether the feed is refused or read without the entity.
  EXPECT_NE(r.newest, "199");

  // Nor are nested entities expanded (ten to the twentieth bytes).
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a0 \"ha\">";
  // Each level names the one below it ten times: a0 is 2 bytes, a1 is 20, a2 is 200, and a20 would
  // be 2 times ten to the twentieth. The feed itself stays small, as a level adds only its ten
  // references.
  for (int i = 1; i <= 20; ++i) {
    laughs += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&a" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><rss><channel><item><sparkle:version>&a20;</sparkle:version></item></channel></rss>";
  Read nested = ReadFeed(laughs);
  EXPECT_LT(nested.newest.size(), 1000u);
}

// What a feed never needs is refused before the parser sees it: a document
// type declaration (whose entities expand without bound), an element of
// very many attributes, markup in bytes other than ASCII (where a
// declaration could hide), a channel of very many items.
TEST(Appcast, RefusesWhatAFeedNeverNeeds) {
  // Puts another beginning before a feed. The 39 characters cut off are the declaration that Feed
  // writes, which XML allows only at the very start; the number has to follow if Feed's first line
  // changes.
  auto WithProlog = [](const std::string& prolog, const std::string& item = Item("12")) {
    return prolog + Feed({item}).substr(39);  // without its XML declaration
  };
  std::string entity = "<!DOCTYPE rss [<!ENTITY a \"" + std::string(100, 'x') + "\">]>";
  std::string links;
  // One hundred references to an entity of 100 characters: 300 bytes in the feed would grow to
  // 10,000 in the link.
  for (int i = 0; i < 100; ++i) links += "&a;";
  // The C library's converter: text in a charset the parser also reads.
  auto Encoded = [](const char* charset, const std::string& text) {
    // Four bytes for each input byte, and four more, leave room for wider characters and a
    // byte-order mark. iconv moves the pointers and lowers the counts as it goes, so the size less
    // out_left is what was written. The cast only meets its signature.
    iconv_t to = iconv_open(charset, "UTF-8");
    std::string bytes(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* out = bytes.data();
    size_t in_left = text.size(), out_left = bytes.size();
    EXPECT_NE(iconv(to, &in, &in_left, &out, &out_left), static_cast<size_t>(-1)) << charset;
    iconv_close(to);
    bytes.resize(bytes.size() - out_left);
    return bytes;
  };
  const std::string declared = "<!DOCTYPE rss [<!ENTITY v \"12\">]><rss><channel><item>"
                               "<sparkle:version>&v;</sparkle:version></item></channel></rss>";
  // The version is the first attribute and the loop adds count - 1 more, so Attributes(256) has
  // exactly 256. Each added value is a quoted ">", which does not end the tag: a count that
  // stopped at the first one would miss the rest.
  auto Attributes = [](int count) {
    std::string enclosure = "<enclosure sparkle:version=\"12\"";
    for (int i = 1; i < count; ++i) enclosure += " a" + std::to_string(i) + "='>'";
    return Feed({"<item>" + enclosure + "/></item>"});
  };
  auto Items = [](int count) { return Feed(std::vector<std::string>(count, Item("12"))); };
  // The limits come in pairs, the last size taken and the first one refused: 256 and 257
  // attributes, 10,000 and 10,001 items. The accepted cases with a DOCTYPE inside a comment or
  // CDATA show that the text alone is not the reason for a refusal, only a real declaration.
  struct Case {
    const char* what;
    std::string xml;
    bool ok;
  } cases[] = {
      {"internal entities", WithProlog("<?xml version=\"1.0\"?>" + entity, Item("12", "", links)), false},
      {"a declaration without entities", WithProlog("<!DOCTYPE rss>"), false},
      {"a declaration after a comment", WithProlog("<?xml version=\"1.0\"?><!-- x --><?pi x?>\n<!DOCTYPE rss>"), false},
      {"UTF-16 with a declaration", Encoded("UTF-16", declared), false},
      {"EBCDIC with a declaration", Encoded("IBM037", "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + declared), false},
      {"UTF-16", Encoded("UTF-16", Feed({Item("12")}).substr(39)), false},
      {"UTF-7", WithProlog("<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-!DOCTYPE rss+AD4-"), false},
      {"257 attributes", Attributes(257), false},
      {"10,001 items", Items(10001), false},
      {"256 attributes", Attributes(256), true},
      {"10,000 items", Items(10000), true},
      {"a declaration in a comment", WithProlog("<!-- <!DOCTYPE rss> -->"), true},
      {"a declaration in CDATA",
       Feed({"<item><description><![CDATA[<!DOCTYPE html><p a=1 b=2>]]></description>" + Item("12").substr(6)}),
       true},
      {"Latin-1 declared, a byte-order mark, white space", "\xef\xbb\xbf" + WithProlog(
           "<?xml version='1.0' encoding = 'iso-8859-1' ?>\n<!-- caf\xe9 -->\n"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadFeed(c.xml);
    EXPECT_EQ(r.ok, c.ok);
    // A refused feed must leave no item behind, not even one that stood before the offending part.
    EXPECT_EQ(r.newest, c.ok ? "12" : "");
  }
}

// Reads the defaults of an object that the whole process shares, so they hold only while no
// earlier test in the same process has set a flag or a feed.
TEST_F(StandIn, SharedUpdaterIsOneObjectWithPropertiesInMemory) {
  EXPECT_EQ(Send<id>(ClassInBundle(OwnFrameworkPath(), "SUUpdater"), "sharedUpdater"), updater_);
  EXPECT_EQ(Send<objc::BOOL>(updater_, "automaticallyChecksForUpdates"), objc::NO);
  EXPECT_EQ(Send<objc::BOOL>(updater_, "automaticallyDownloadsUpdates"), objc::NO);
  EXPECT_EQ(Send<id>(updater_, "feedURL"), nullptr);

  Send(updater_, "setAutomaticallyChecksForUpdates:", true);
  EXPECT_EQ(Send<objc::BOOL>(updater_, "automaticallyChecksForUpdates"), objc::YES);
  EXPECT_EQ(Send<objc::BOOL>(updater_, "automaticallyDownloadsUpdates"), objc::NO);
  // Any byte other than zero counts as true, but the getter must answer exactly YES: 7 goes in and
  // 1 comes out.
  Send(updater_, "setAutomaticallyDownloadsUpdates:", objc::BOOL{7});
  EXPECT_EQ(Send<objc::BOOL>(updater_, "automaticallyDownloadsUpdates"), objc::YES);
  Send(updater_, "setAutomaticallyChecksForUpdates:", false);
  EXPECT_EQ(Send<objc::BOOL>(updater_, "automaticallyChecksForUpdates"), objc::NO);

  // The URL is retained: it outlives the caller's own reference.
  id url = Send<id>(Send<id>(ClassNamed("NSURL"), "alloc"), "initWithString:",
                    String("https://updates.example.invalid/mac/appcast.xml"));
  // Counted while the test holds its own reference. Setting the feed must add exactly one, and
  // after the release below the updater's reference alone keeps the URL readable.
  objc::NSUInteger before = RetainCount(url);
  Send(updater_, "setFeedURL:", url);
  EXPECT_EQ(RetainCount(url), before + 1);
  Send(url, "release");
  EXPECT_EQ(Text(Send<id>(Send<id>(updater_, "feedURL"), "absoluteString")),
            "https://updates.example.invalid/mac/appcast.xml");
  // Setting nil clears the feed, which also leaves the shared updater without one for whatever
  // runs next in this process.
  Send(updater_, "setFeedURL:", nullptr);
  EXPECT_EQ(Send<id>(updater_, "feedURL"), nullptr);
  // Nothing checked on its own, nothing shown.
  testloop::Spin(100);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(AppKit::PendingFeedFetches(), 0u);
}

// Check For Updates as the user gives it: the menu command, through the
// update module, against a loopback feed. The bundle runs version 1.4.0.
class CheckForUpdates : public ShellTest {
 protected:
  void TearDown() override {
    CloseAlerts();
    // One test shortens the client's timeout to 500 ms. It is a setting of the process, not of the
    // fixture, so it is put back after every test, also one that stopped halfway.
    HTTPSocket::SetTimeoutForTesting(std::chrono::seconds(60));
    EXPECT_EQ(Framework::RequestedExitCode(), -1);
    ShellTest::TearDown();
  }
  // The command returns before any answer: no alert is up yet, unless the
  // feed address itself is refused, which is said at once.
  void Check(bool fetches = true) {
    // An alert still open from an earlier check would satisfy WaitForAlert at once and be taken
    // for the new one. A failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(Alerts().empty());
    EXPECT_TRUE(App::Instance()->HandleMenuItem("EditCheckForUpdates"));
    if (fetches) {
      EXPECT_TRUE(Alerts().empty());
    }
  }
  QMessageBox* WaitForAlert() {
    WaitUntil([] { return !Alerts().empty(); });
    return Alert();
  }
  // Runs a check against the URL and answers its one alert.
  QMessageBox* CheckAt(const std::string& url, bool fetches = true) {
    Sparkle::SetFeedURL(url);
    // Cleared after the feed is set and before the check, so the lines counted later come from
    // this check alone.
    log_.clear();
    Check(fetches);
    return WaitForAlert();
  }
};

// The constants are built when the program starts, in the order they stand here, so kFailed has to
// stay above kInvalid.
const std::string kFailed = "The update information could not be retrieved. ";
const std::string kInvalid = kFailed + "The update information is not a valid feed.";
const std::string kAvailable = "A new version of Update Test is available";
const std::string kUpToDate = "Update Test 1.4 is the newest version available.";

// Carries the version as a child element, not as an attribute of the enclosure. The text goes in
// unescaped, which is what lets the callers pass an entity reference or a CDATA section.
std::string ItemWithElement(const std::string& version) {
  return "<item><title>Release</title><sparkle:version>" + version + "</sparkle:version></item>";
}

TEST_F(CheckForUpdates, TheFeedDecidesWhichAlert) {
  // If the parser read this file through the entity, its text could turn up in the alert or the
  // log; the loop below compares the alert's text and searches each log line for it.
  fs::path marker = fs::path(data_home_) / "marker.txt";
  { std::ofstream(marker) << "MARKER-7f3a"; }
  const std::string entity_feed = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY v SYSTEM \"file://" +
                                  marker.string() + "\">]>" + Feed({ItemWithElement("&v;")}).substr(39);
  // A bad version makes the whole feed invalid, while a bad link or display version is only left
  // out of the text. "1." and 63 nines make 65 characters, which is refused. The long link has 24
  // + 2,030 = 2,054 characters: short enough for the feed reader, which keeps 4,096, but too long
  // for the alert. The running 1.4.0 is shown as 1.4, and a feed's "1.4" equals it because
  // trailing zeros do not count.
  struct Case {
    const char* what;
    fake::Reply reply;
    std::string kind, text;
  } cases[] = {
      {"newer", fake::Reply::Raw(200, Feed({Item("1.5.0", "1.5")}), "application/rss+xml"), "available",
       "Update Test 1.5 is available; you have 1.4."},
      {"the highest, not the first", fake::Reply::Raw(200, Feed({Item("1.3"), Item("1.6.0"), Item("1.5")})),
       "available", "Update Test 1.6.0 is available; you have 1.4."},
      {"version as an element", fake::Reply::Raw(200, Feed({ItemWithElement("1.5")})), "available",
       "Update Test 1.5 is available; you have 1.4."},
      {"the same version", fake::Reply::Raw(200, Feed({Item("1.4.0")})), "upToDate", kUpToDate},
      {"the same, shorter", fake::Reply::Raw(200, Feed({Item("1.4")})), "upToDate", kUpToDate},
      {"older", fake::Reply::Raw(200, Feed({Item("1.3.9")})), "upToDate", kUpToDate},
      {"a channel without items", fake::Reply::Raw(200, Feed({})), "upToDate", kUpToDate},
      {"no version", fake::Reply::Raw(200, Feed({"<item><title>x</title></item>"})), "error", kInvalid},
      {"an empty version", fake::Reply::Raw(200, Feed({ItemWithElement("")})), "error", kInvalid},
      {"65 characters", fake::Reply::Raw(200, Feed({Item("1." + std::string(63, '9'))})), "error", kInvalid},
      {"a version from a local file", fake::Reply::Raw(200, entity_feed), "error", kInvalid},
      {"internal entities",
       fake::Reply::Raw(200, "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaa\">]>" +
                                 Feed({Item("1.5", "", "https://example.invalid/&a;")}).substr(39)),
       "error", kInvalid},
      {"a version in CDATA", fake::Reply::Raw(200, Feed({ItemWithElement("<![CDATA[1.5]]>")})), "available",
       "Update Test 1.5 is available; you have 1.4."},
      {"an https link", fake::Reply::Raw(200, Feed({Item("1.5", "", "https://example.invalid/notes")})),
       "available", "Update Test 1.5 is available; you have 1.4.\nhttps://example.invalid/notes"},
      {"a javascript: link", fake::Reply::Raw(200, Feed({Item("1.5", "", "javascript:alert(1)")})), "available",
       "Update Test 1.5 is available; you have 1.4."},
      {"an http link", fake::Reply::Raw(200, Feed({Item("1.5", "", "http://example.invalid/notes")})),
       "available", "Update Test 1.5 is available; you have 1.4."},
      {"a link past 2,048 characters",
       fake::Reply::Raw(200, Feed({Item("1.5", "", "https://example.invalid/" + std::string(2030, 'a'))})),
       "available", "Update Test 1.5 is available; you have 1.4."},
      {"a display version that is no version",
       fake::Reply::Raw(200, Feed({Item("1.5", "1.5 &lt;b&gt;new&lt;/b&gt;")})), "available",
       "Update Test 1.5 is available; you have 1.4."},
      {"malformed XML", fake::Reply::Raw(200, Feed({Item("1.5")}).substr(0, 150)), "error", kInvalid},
      {"an HTML page", fake::Reply::Raw(200, std::string("<html><body>hello</body></html>")), "error", kInvalid},
      {"an empty body", fake::Reply::Raw(200, std::nullopt), "error", kInvalid},
      {"RSS without a channel", fake::Reply::Raw(200, std::string("<rss version=\"2.0\"/>")), "error", kInvalid},
      {"404", fake::Reply::Raw(404, std::string("<html>gone</html>")), "error",
       kFailed + "The update server answered with status 404."},
      {"500", fake::Reply::Raw(500, std::string("oops")), "error",
       kFailed + "The update server answered with status 500."},
      {"302 to another path", fake::Reply::Redirect(302, "/elsewhere.xml"), "error",
       kFailed + "The update server answered with status 302."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new service for each case starts with no recorded requests, so the count of one below
    // belongs to this check.
    fake::FakeService feed;
    feed.Enqueue(c.reply);
    QMessageBox* alert = CheckAt(feed.BaseURL() + kFeedPath);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->property("kind").toString().toStdString(), c.kind);
    EXPECT_EQ(alert->windowTitle().toStdString(), c.kind == "available" ? kAvailable
                                                  : c.kind == "upToDate" ? "You're up to date"
                                                                         : "Update Error");
    EXPECT_EQ(alert->text().toStdString(), c.text);
    // The text can hold words from the feed, so it must be shown as written and never read as
    // markup.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_FALSE(alert->isModal());
    // One GET of the feed; no enclosure, no link, no redirect followed.
    Spin(150);
    // The wait before this gives a second request time to arrive; without it a followed redirect
    // or a fetched link could come too late to be counted.
    ASSERT_EQ(feed.Requests().size(), 1u);
    EXPECT_EQ(feed.Requests()[0].method, "GET");
    EXPECT_EQ(feed.Requests()[0].path, kFeedPath);
    EXPECT_EQ(Alerts().size(), 1u);
    auto lines = LogLines("Software update: ");
    ASSERT_EQ(lines.size(), 1u);
    // Only an error repeats its text in the log: "Software update: available." ends after the
    // kind, while an error goes on with ": " and the alert's text.
    EXPECT_EQ(lines[0], "Software update: " + c.kind + (c.kind == "error" ? ": " + c.text : "."));
    for (const auto& line : log_) EXPECT_EQ(line.find("MARKER-7f3a"), std::string::npos) << line;
    // Check insists on starting without an open alert, so each case has to clear its own.
    CloseAlerts();
  }
}

TEST_F(CheckForUpdates, FailuresOfTheConnectionGiveTheClientsMessage) {
  fake::FakeService untrusted(fake::FakeService::Trust::Untrusted);
  fake::FakeService other_name(fake::FakeService::Trust::OtherName);
  fake::FakeService silent;
  // The answer that never comes is queued before the check, since a request with nothing queued
  // would get a 404 and not run into the timeout.
  silent.Enqueue(fake::Reply::Hang());
  const std::string insecure = kFailed + "A secure connection to the server could not be made.";
  struct Case {
    const char* what;
    std::string url;
    std::string text;
    // Only the silent server gets the short time. The others keep the full minute, so that their
    // alert comes from the failed connection and not from a timeout.
    int timeout_ms;
  } cases[] = {
      {"an untrusted certificate", untrusted.BaseURL() + kFeedPath, insecure, 60000},
      {"a certificate for another name", other_name.BaseURL() + kFeedPath, insecure, 60000},
      {"nothing listening", "https://127.0.0.1:" + std::to_string(test_support::RefusedPort()) + kFeedPath,
       kFailed + "The server refused the connection.", 60000},
      {"no answer in time", silent.BaseURL() + kFeedPath, kFailed + "The server did not answer.", 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HTTPSocket::SetTimeoutForTesting(std::chrono::milliseconds(c.timeout_ms));
    QMessageBox* alert = CheckAt(c.url);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->property("kind").toString(), "error");
    EXPECT_EQ(alert->text().toStdString(), c.text);
    CloseAlerts();
  }
  // The connection has to fail during the TLS handshake, before the client sends a request, so
  // neither service may have recorded one.
  EXPECT_TRUE(untrusted.Requests().empty());
  EXPECT_TRUE(other_name.Requests().empty());
}

TEST_F(CheckForUpdates, ASecondCheckWhileTheFirstWaitsAddsNothing) {
  fake::FakeService feed;
  // The delay keeps the first check open while the second is given. Only one answer is queued, so
  // a second request would get a 404, and its error alert would show up in the checks below.
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.5")})).After(std::chrono::milliseconds(600)));
  Sparkle::SetFeedURL(feed.BaseURL() + kFeedPath);
  Check();
  Check();
  ASSERT_NE(WaitForAlert(), nullptr);
  Spin(300);
  EXPECT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alert()->property("kind").toString(), "available");
  EXPECT_EQ(feed.Requests().size(), 1u);
}

TEST_F(CheckForUpdates, OnlyAnHttpsFeedIsFetched) {
  // A bare TCP listener on a port that the system picks. It counts connections and not requests,
  // so even an attempt that never sends a byte would be noticed.
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  int connections = 0;
  QObject::connect(&listener, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
      ++connections;
      socket->deleteLater();
    }
  });
  const std::string plain = "http://127.0.0.1:" + std::to_string(listener.serverPort()) + kFeedPath;
  struct Case {
    const char* what;
    std::string url;
    std::string cause;
  } cases[] = {
      {"plain http", plain, "The update feed must use HTTPS."},
      {"not a url", "not a url", "No update feed is set."},
      {"a file", "file:///etc/passwd", "The update feed must use HTTPS."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No fetch is expected, so Check must not insist that no alert is up yet: a refused address is
    // reported before the command returns.
    QMessageBox* alert = CheckAt(c.url, false);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->property("kind").toString(), "error");
    EXPECT_EQ(alert->text().toStdString(), kFailed + c.cause);
    EXPECT_EQ(AppKit::PendingFeedFetches(), 0u);
    CloseAlerts();
  }
  Spin(200);
  EXPECT_EQ(connections, 0);
}

TEST_F(StandIn, TheFeedIsTakenUpToOneMebibyte) {
  // A feed padded with a comment to exactly the limit, and one byte more.
  std::string feed_text = Feed({Item("1.5.0", "1.5")});
  // The 7 are the characters of the comment's own marks, 4 to open and 3 to close, so the sum is
  // exactly the limit. White space after the root element is still valid XML, so in the second
  // case the one extra space can fail by size alone.
  std::string padded = feed_text + "<!--" + std::string(AppKit::kMaximumFeedSize - feed_text.size() - 7, 'x') + "-->";
  ASSERT_EQ(padded.size(), AppKit::kMaximumFeedSize);
  struct Case {
    const char* what;
    std::string body;
    std::string kind, text;
  } cases[] = {
      {"at the limit", padded, "available", "Update Test 1.5 is available; you have 1.4."},
      {"past it", padded + " ", "error",
       "The update information could not be retrieved. The answer from the server is too large."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake::FakeService feed;
    feed.Enqueue(fake::Reply::Raw(200, c.body, "application/rss+xml"));
    SetFeed(feed.BaseURL() + kFeedPath);
    Check();
    QMessageBox* alert = WaitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->property("kind").toString().toStdString(), c.kind);
    EXPECT_EQ(alert->text().toStdString(), c.text);
    CloseAlerts();
  }
}

TEST_F(StandIn, ACheckWhileOneWaitsDoesNothing) {
  fake::FakeService feed;
  // The two answers lead to different kinds of alert, so the kind tells which of them was used:
  // 1.4.0 gives upToDate, 1.5 gives available.
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.4.0")})).After(std::chrono::milliseconds(600)));
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.5")})));
  SetFeed(feed.BaseURL() + kFeedPath);
  objc::NSUInteger before = RetainCount(updater_);
  Check();
  Check();
  Check();
  // Held until it has had its answer.
  EXPECT_EQ(RetainCount(updater_), before + 1);
  EXPECT_EQ(AppKit::PendingFeedFetches(), 1u);
  QMessageBox* alert = WaitForAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->property("kind").toString(), "upToDate");
  testloop::Spin(200);
  EXPECT_EQ(feed.Requests().size(), 1u);
  EXPECT_EQ(RetainCount(updater_), before);
  EXPECT_EQ(AppKit::PendingFeedFetches(), 0u);

  // Once answered, the next check asks again; its alert replaces the open one.
  Check();
  // Waits for the kind and not just for an alert: the upToDate one is still open, so WaitForAlert
  // would return it straight away.
  ASSERT_TRUE(testloop::WaitUntil([&] { return Alert() && Alert()->property("kind") == "available"; }, 20000));
  EXPECT_EQ(feed.Requests().size(), 2u);
  EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(StandIn, AFetchUnderWayWhenTheRunEndsIsDropped) {
  fake::FakeService feed;
  feed.Enqueue(fake::Reply::Hang());
  SetFeed(feed.BaseURL() + kFeedPath);
  objc::NSUInteger before = RetainCount(updater_);
  Check();
  // The request has reached the service, so the fetch is really under way when the run is said to
  // end.
  ASSERT_TRUE(testloop::WaitUntil([&] { return feed.Requests().size() == 1; }, 20000));
  EXPECT_EQ(AppKit::PendingFeedFetches(), 1u);
  // What the end of the run announces.
  QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
  EXPECT_EQ(AppKit::PendingFeedFetches(), 0u);
  EXPECT_EQ(RetainCount(updater_), before);
  testloop::Spin(300);
  EXPECT_TRUE(Alerts().empty());
}

// Uses no fixture, because StandIn's SetUp would register the host. For the same reason it needs a
// process in which none of those tests has run before it.
TEST(StandInWithoutHost, OnlyLogsAndStaysUsable) {
  // No host registered in this process yet: the framework only writes a line.
  id updater = SharedUpdaterAt(OwnFrameworkPath());
  ASSERT_NE(updater, nullptr);
  ASSERT_EQ(ClassNamed("LumetraUpdateHost"), nullptr);
  fake::FakeService feed;
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.5")})));
  Send(updater, "setFeedURL:", URL(feed.BaseURL() + kFeedPath));
  Send(updater, "checkForUpdates:", nullptr);
  testloop::Spin(200);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(feed.Requests().empty());

  // Not left waiting: with a host, the next check goes out.
  AppKit::RegisterAdditions();
  Send(updater, "checkForUpdates:", nullptr);
  ASSERT_TRUE(testloop::WaitUntil([] { return Alert() != nullptr; }, 20000));
  // The first check sent nothing, so the queued answer was still there for this one, and the count
  // is one and not two.
  EXPECT_EQ(feed.Requests().size(), 1u);
  CloseAlerts();
}

// Calls the host's alert directly, with no feed or updater, to check how it looks and what it
// logs. A text of two lines is still a single entry in the log, line break included.
TEST_F(StandIn, AlertReplacesTheOpenOneAndLogsOneLine) {
  AppKit::ShowUpdateAlert("upToDate", "First", "one");
  AppKit::ShowUpdateAlert("error", "Update Error", "Something <b>failed</b>.\nSecond line");
  testloop::Spin(50);
  QMessageBox* alert = Alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->property("kind").toString(), "error");
  EXPECT_EQ(alert->windowTitle(), "Update Error");
  EXPECT_EQ(alert->text(), "Something <b>failed</b>.\nSecond line");
  EXPECT_EQ(alert->textFormat(), Qt::PlainText);
  EXPECT_EQ(alert->windowModality(), Qt::NonModal);
  EXPECT_EQ(LogLines("Software update: "),
            (std::vector<std::string>{"Software update: upToDate.",
                                      "Software update: error: Something <b>failed</b>.\nSecond line"}));

  // Also reachable by message, as the framework sends it.
  id alert_info = Send<id>(ClassNamed("NSMutableDictionary"), "dictionary");
  Send(alert_info, "setObject:forKey:", String("available"), String("kind"));
  Send(alert_info, "setObject:forKey:", String("New"), String("title"));
  Send(alert_info, "setObject:forKey:", String("Text"), String("text"));
  Send(ClassNamed("LumetraUpdateHost"), "showUpdateAlert:", alert_info);
  testloop::Spin(50);
  ASSERT_NE(Alert(), nullptr);
  EXPECT_EQ(Alert()->windowTitle(), "New");
  EXPECT_EQ(Alert()->property("kind").toString(), "available");

  // The title is the alert's headline: a short text does not cut it off.
  AppKit::ShowUpdateAlert("available", "A new version of Update Test is available", "Update Test 1.5 is available.");
  testloop::Spin(50);
  ASSERT_NE(Alert(), nullptr);
  // The text has 29 characters and the title 41, so a box sized by its text alone would be too
  // narrow. The width must exceed the title's by more than 100 pixels.
  EXPECT_GT(Alert()->width(), Alert()->fontMetrics().horizontalAdvance(Alert()->windowTitle()) + 100);
}

// Looks at the bundle as it lies on disk, so LUMETRA_BUNDLE_DIR has to name it; without the
// variable the test fails and is not skipped.
TEST(ClientBundle, CarriesTheFrameworkAsGNUstepLoadsIt) {
  const char* bundle = getenv("LUMETRA_BUNDLE_DIR");
  ASSERT_NE(bundle, nullptr);
  fs::path framework = fs::path(bundle) / "PrivateFrameworks" / "Sparkle.framework";
  EXPECT_TRUE(fs::is_regular_file(framework / "Versions" / "A" / "Sparkle"));
  // Reads the links themselves and not what they lead to. Both targets are relative, so the bundle
  // still works after it is moved to another folder.
  EXPECT_EQ(fs::read_symlink(framework / "Versions" / "Current"), "A");
  EXPECT_EQ(fs::read_symlink(framework / "Resources"), "Versions/Current/Resources");
  id found = BundleAt(framework.string());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Text(Send<id>(found, "bundleIdentifier")), "org.sparkle-project.Sparkle");
  Class cls = Send<Class>(found, "classNamed:", String("SUUpdater"));
  ASSERT_NE(cls, nullptr);
  // The class found by name must also be the bundle's principal class, the one a loader gets when
  // it asks for no name.
  EXPECT_EQ(Send<Class>(found, "principalClass"), cls);
  EXPECT_NE(Send<id>(cls, "sharedUpdater"), nullptr);

  // The client's own Info carries the About panel's copyright line.
  id client = BundleAt(bundle);
  id copyright = Send<id>(Send<id>(client, "infoDictionary"), "objectForKey:", String("NSHumanReadableCopyright"));
  EXPECT_FALSE(Text(copyright).empty());
}

}  // namespace
