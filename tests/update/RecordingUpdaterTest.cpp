// What the updater wrapper sends, seen by an updater that records it, and
// what it does with methods whose types are not the expected ones.
#include <gtest/gtest.h>

#include <string>

#include "tests/update/UpdateTestSupport.h"
#include "update/SUUpdater.h"

using namespace updatetest;
using Foundation::New;
using objc::Send;

namespace {

int Count(id updater, const char* selector) { return Send<int>(updater, selector); }

TEST(UpdaterWrapper, SendsWhatTheUpdaterExpects) {
  auto updater = New<Sparkle::SUUpdater>();
  id shared = updater->Operator_Convert();
  ASSERT_NE(shared, nullptr);

  updater->CheckForUpdates();
  EXPECT_EQ(Count(shared, "checks"), 1);
  EXPECT_NE(Send<objc::BOOL>(shared, "lastSenderWasNil"), objc::NO);

  // The Boolean travels as one byte: 1 for True, 0 for False.
  updater->SetAutomaticallyChecksForUpdates(true);
  EXPECT_EQ(Count(shared, "setChecksCalls"), 1);
  EXPECT_EQ(Count(shared, "lastChecksByte"), 1);
  EXPECT_TRUE(updater->AutomaticallyChecksForUpdates());
  updater->SetAutomaticallyChecksForUpdates(false);
  EXPECT_EQ(Count(shared, "setChecksCalls"), 2);
  EXPECT_EQ(Count(shared, "lastChecksByte"), 0);
  EXPECT_FALSE(updater->AutomaticallyChecksForUpdates());
}

TEST(UpdaterWrapper, MethodsOfOtherTypesAreNeitherReadNorInvoked) {
  auto updater = New<Sparkle::SUUpdater>();
  id shared = updater->Operator_Convert();
  ASSERT_NE(shared, nullptr);
  // A four-byte answer is no BOOL; eight bytes that are no object are never
  // taken for a URL (retaining them would crash).
  EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
  EXPECT_EQ(std::string(updater->FeedURL()), "");
  // Setters whose argument is of another kind are not invoked.
  updater->SetAutomaticallyDownloadsUpdates(true);
  updater->SetFeedURL("https://updates.example.invalid/mac/appcast.xml");
  EXPECT_EQ(Count(shared, "setDownloadsCalls"), 0);
  EXPECT_EQ(Count(shared, "setFeedCalls"), 0);
}

}  // namespace
