// The update module against the stand-in framework in this program's own
// bundle, and the Check For Updates command of the application.
#include <gtest/gtest.h>

#include <string>

#include "BuildSettings.h"
#include "FakeService.h"
#include "app/App.h"
#include "foundation/NSBundle.h"
#include "foundation/NSString.h"
#include "platform/appkit/LumetraUpdateHost.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/SUUpdater.h"
#include "update/Sparkle.h"

using namespace updatetest;
using Foundation::New;
using Foundation::Nil;
using objc::Send;

namespace {

// Reads the feed by raw messages instead of the wrapper's FeedURL, so a test sees what the
// framework itself holds even if the wrapper's getter and setter were wrong in the same way.
std::string RawFeed(id updater) { return Text(Send<id>(Send<id>(updater, "feedURL"), "absoluteString")); }

class UpdateModule : public ShellTest {
 protected:
  // Alerts go first, while the shell set up by the base class still stands. One left open would be
  // counted by Alert() in a later test of the same process.
  void TearDown() override {
    CloseAlerts();
    ShellTest::TearDown();
  }
};

TEST_F(UpdateModule, FindsTheFrameworkInTheFrameworksFolderThenByIdentifier) {
  auto bundle = Sparkle::Bundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(PathOf(bundle), OwnFrameworkPath());
  // Now the bundle exists, the identifier finds it.
  auto again = Sparkle::Bundle();
  ASSERT_TRUE(again);
  EXPECT_EQ(PathOf(again), OwnFrameworkPath());
  // A matching path only proves that the folder was found; getting the class shows that the
  // framework's code loads from it too.
  EXPECT_NE(bundle->LoadClass(Foundation::Convert<Foundation::NSString>(Foundation::String("SUUpdater"))), nullptr);
}

TEST_F(UpdateModule, ABundleWithTheIdentifierWinsOverTheFrameworksFolder) {
  // Creating the bundle object is what makes it findable by its identifier, so this has to run
  // before Sparkle::Bundle() does its lookup.
  ASSERT_NE(BundleAt(LUMETRA_ELSEWHERE_FRAMEWORK), nullptr);
  auto bundle = Sparkle::Bundle();
  ASSERT_TRUE(bundle);
  EXPECT_EQ(PathOf(bundle), LUMETRA_ELSEWHERE_FRAMEWORK);
  // Its updater is the one every wrapper wraps.
  auto updater = New<Sparkle::SUUpdater>();
  EXPECT_EQ(updater->Operator_Convert(), SharedUpdaterAt(LUMETRA_ELSEWHERE_FRAMEWORK));
}

TEST_F(UpdateModule, WrappersShareTheOneUpdaterEachWithItsOwnReference) {
  auto first = New<Sparkle::SUUpdater>();
  id shared = first->Operator_Convert();
  ASSERT_NE(shared, nullptr);
  // The count already includes the reference held by first, plus whatever the framework keeps, so
  // only differences from it mean anything. If held is 2, the inner block must read 3 and the line
  // after it 2 again.
  objc::NSUInteger held = RetainCount(shared);
  {
    auto second = New<Sparkle::SUUpdater>();
    EXPECT_EQ(second->Operator_Convert(), shared);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(RetainCount(shared), held + 1);
  }
  EXPECT_EQ(RetainCount(shared), held);
  EXPECT_EQ(Send<id>(ClassInBundle(OwnFrameworkPath(), "SUUpdater"), "sharedUpdater"), shared);
  // The wrapper's Cocoa class is the framework's "SUUpdater".
  EXPECT_EQ(first->ObjCClass(), ClassInBundle(OwnFrameworkPath(), "SUUpdater"));
}

TEST_F(UpdateModule, PropertiesReachTheSharedUpdater) {
  auto updater = New<Sparkle::SUUpdater>();
  id shared = updater->Operator_Convert();
  // These starting values come from the shared updater, so they hold only while nothing earlier in
  // the process has set it.
  EXPECT_FALSE(updater->AutomaticallyChecksForUpdates());
  EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
  // No feed yet: the empty text, nothing raised.
  EXPECT_EQ(std::string(updater->FeedURL()), "");

  updater->SetAutomaticallyChecksForUpdates(true);
  EXPECT_TRUE(updater->AutomaticallyChecksForUpdates());
  EXPECT_EQ(Send<objc::BOOL>(shared, "automaticallyChecksForUpdates"), objc::YES);
  // The two flags have separate selectors; setting one must leave the other alone.
  EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
  updater->SetAutomaticallyDownloadsUpdates(true);
  EXPECT_EQ(Send<objc::BOOL>(shared, "automaticallyDownloadsUpdates"), objc::YES);
  updater->SetAutomaticallyChecksForUpdates(false);
  EXPECT_EQ(Send<objc::BOOL>(shared, "automaticallyChecksForUpdates"), objc::NO);
  // A fresh wrapper sees the value set through the old one because the state lives in the updater,
  // not in the wrapper.
  EXPECT_TRUE(New<Sparkle::SUUpdater>()->automaticallyDownloadsUpdates());

  updater->SetFeedURL("https://updates.example.invalid/mac/appcast.xml");
  EXPECT_EQ(RawFeed(shared), "https://updates.example.invalid/mac/appcast.xml");
  EXPECT_EQ(std::string(New<Sparkle::SUUpdater>()->FeedURL()), "https://updates.example.invalid/mac/appcast.xml");
  // Read back as set; text that is no URL sets the feed to nil.
  struct Case {
    std::string set, read;
  } cases[] = {
      {BuildSettings::kFeedURL, BuildSettings::kFeedURL},
      {"https://127.0.0.1:8443/mac/appcast.xml", "https://127.0.0.1:8443/mac/appcast.xml"},
      {"not a url", ""},
      {"https://exa mple.invalid/<feed>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_NO_THROW(updater->SetFeedURL(c.set));
    EXPECT_EQ(std::string(updater->FeedURL()), c.read);
    if (c.read.empty()) {
      // The wrapper reads "" both for nil and for a URL with empty text; only the raw pointer
      // tells them apart.
      EXPECT_EQ(Send<id>(shared, "feedURL"), nullptr);
    }
  }

  // The module property hands the URL to the same updater.
  Sparkle::SetFeedURL("https://other.example.invalid/mac/appcast.xml");
  EXPECT_EQ(RawFeed(shared), "https://other.example.invalid/mac/appcast.xml");
  Sparkle::Cleanup();
  // Cleanup must not reset the updater, so the feed set just before is still there.
  EXPECT_EQ(RawFeed(shared), "https://other.example.invalid/mac/appcast.xml");
}

TEST_F(UpdateModule, StartHandsTheBuiltInFeedToTheUpdater) {
  App::Instance()->Event_Open();
  // Asking the framework directly shows that opening the application has already set the feed,
  // with no wrapper made by the test.
  EXPECT_EQ(RawFeed(SharedUpdaterAt(OwnFrameworkPath())), BuildSettings::kFeedURL);
  EXPECT_TRUE(LogLines("Software update is not available").empty());
}

TEST_F(UpdateModule, CheckForUpdatesRunsTheFrameworksCheck) {
  fake::FakeService feed;
  // Replies are served in the order queued: the first check meets 1.5, newer than the running 1.4,
  // and the second meets 1.4, which is up to date. Both must be queued before the first check
  // starts.
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.5.0", "1.5")})));
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.4.0", "1.4")})));
  Sparkle::SetFeedURL(feed.BaseURL() + "/mac/appcast.xml");

  New<Sparkle::SUUpdater>()->CheckForUpdates();
  // The answer arrives through the event loop, so the alert has to be waited for.
  ASSERT_TRUE(WaitUntil([] { return Alert() != nullptr; }));
  EXPECT_EQ(Alert()->property("kind").toString(), "available");
  EXPECT_EQ(Alert()->text().toStdString(), "Update Test 1.5 is available; you have 1.4.");

  // The menu command: a new wrapper each time, handled, the run goes on.
  EXPECT_TRUE(App::Instance()->HandleMenuItem("EditCheckForUpdates"));
  // Alert() is null unless exactly one alert is visible, so it is tested before its property is
  // read, and success also means that the "available" alert has gone.
  ASSERT_TRUE(WaitUntil([] { return Alert() && Alert()->property("kind") == "upToDate"; }));
  // One request per check: neither check fetched twice or reused the earlier feed.
  EXPECT_EQ(feed.Requests().size(), 2u);
  EXPECT_EQ(Framework::RequestedExitCode(), -1);
}

}  // namespace
