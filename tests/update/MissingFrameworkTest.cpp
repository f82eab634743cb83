// The update module and the commands from a program with no update
// framework anywhere, and from one whose framework holds no updater class.
#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "foundation/NSBundle.h"
#include "platform/core/Exceptions.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/SUUpdater.h"
#include "update/Sparkle.h"

using namespace updatetest;
using Foundation::New;

namespace {

class UpdateFramework : public ShellTest {
 protected:
  void TearDown() override {
    CloseAlerts();
    ShellTest::TearDown();
  }
  void ExpectCheckTellsTheUser() {
    ExpectComponentMissingAlert(log_);
    // Handled: nothing reaches the default handling, the run goes on.
    Spin(50);
    EXPECT_TRUE(unhandled_.empty());
    EXPECT_EQ(Framework::RequestedExitCode(), -1);
    // Again: the same, the new alert in place of the old.
    EXPECT_TRUE(App::Instance()->_EditCheckForUpdates_Action());
    EXPECT_EQ(Alerts().size(), 1u);
  }
};

#ifndef LUMETRA_DAMAGED_FRAMEWORK

TEST_F(UpdateFramework, NowhereRaisesNilObjectAtEveryUse) {
  EXPECT_FALSE(Sparkle::Bundle());
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_THROW(Sparkle::SetFeedURL("https://updates.example.invalid/mac/appcast.xml"), NilObjectException);
    EXPECT_THROW(New<Sparkle::SUUpdater>(), NilObjectException);
  }
  // Nothing was loaded, so no updater was ever sent anything.
  EXPECT_EQ(ClassNamed("SUUpdater"), nullptr);
  Sparkle::Cleanup();
}

TEST_F(UpdateFramework, NowhereCostsTheStartNothing) {
  App::Instance()->Event_Open();
  EXPECT_EQ(LogLines("Software update"),
            std::vector<std::string>{"Software update is not available: the update framework was not found."});
  EXPECT_TRUE(unhandled_.empty());
}

TEST_F(UpdateFramework, NowhereCheckForUpdatesTellsTheUser) { ExpectCheckTellsTheUser(); }

#else

TEST_F(UpdateFramework, WithoutTheUpdaterClassWrapsNilAndDoesNothing) {
  auto bundle = Sparkle::Bundle();
  ASSERT_TRUE(bundle);
  auto updater = New<Sparkle::SUUpdater>();
  ASSERT_TRUE(updater);
  EXPECT_EQ(updater->Operator_Convert(), nullptr);
  // Getters read what an empty answer holds; setters send nothing.
  EXPECT_FALSE(updater->AutomaticallyChecksForUpdates());
  EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
  EXPECT_EQ(std::string(updater->FeedURL()), "");
  EXPECT_NO_THROW(updater->SetAutomaticallyChecksForUpdates(true));
  EXPECT_NO_THROW(updater->SetAutomaticallyDownloadsUpdates(true));
  EXPECT_NO_THROW(updater->SetFeedURL("https://updates.example.invalid/mac/appcast.xml"));
  EXPECT_NO_THROW(updater->CheckForUpdates());
  EXPECT_NO_THROW(Sparkle::SetFeedURL("https://updates.example.invalid/mac/appcast.xml"));
  Spin(50);
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(UpdateFramework, WithoutTheUpdaterClassTheStartGoesOn) {
  App::Instance()->Event_Open();
  EXPECT_TRUE(LogLines("Software update").empty());
  EXPECT_TRUE(unhandled_.empty());
}

TEST_F(UpdateFramework, WithoutTheUpdaterClassCheckForUpdatesTellsTheUser) { ExpectCheckTellsTheUser(); }

#endif

}  // namespace
