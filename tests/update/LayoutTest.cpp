// The update module from bundles laid out in other ways. Each layout is a
// child run of this program, copied into a fresh <Variant>.app so that
// GNUstep takes that folder for the main bundle.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "FakeService.h"
#include "app/App.h"
#include "app/GameWindow.h"
#include "foundation/NSBundle.h"
#include "platform/core/Exceptions.h"
#include "platform/framework/Application.h"
#include "platform/framework/Window.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/SUUpdater.h"
#include "update/Sparkle.h"

namespace fs = std::filesystem;
using namespace updatetest;
using Foundation::New;
using Foundation::NSBundle;
using objc::Send;

namespace {

const std::string kIdentifier = "org.sparkle-project.Sparkle";
// Absent compares the whole list of lines that begin with "Software update" against this one, so a
// changed wording, or the same line logged twice, fails there.
const std::string kMissingLine = "Software update is not available: the update framework was not found.";

// The tests on this fixture are named DISABLED_ so that an ordinary run of the program passes them
// by: they hold only inside the bundle that RunChild lays out. RunChild picks one by its name and
// adds the flag that lets disabled tests run.
class Layout : public ShellTest {
 protected:
  void TearDown() override {
    CloseAlerts();
    // -1 stands for no exit requested, so a step that asked the application to quit fails here
    // even if its own checks passed.
    EXPECT_EQ(Framework::RequestedExitCode(), -1);
    ShellTest::TearDown();
  }
  // Shared by the layouts where the getters have nothing usable to read: the wrapper must then
  // answer with an empty string and false instead of raising.
  void ExpectPropertiesReadEmpty() {
    auto updater = New<Sparkle::SUUpdater>();
    EXPECT_EQ(std::string(updater->FeedURL()), "");
    EXPECT_FALSE(updater->AutomaticallyChecksForUpdates());
    EXPECT_FALSE(updater->automaticallyDownloadsUpdates());
  }
};

TEST_F(Layout, DISABLED_Absent) {
  EXPECT_FALSE(Sparkle::Bundle());
  EXPECT_THROW(Sparkle::SetFeedURL("https://updates.example.invalid/mac/appcast.xml"), NilObjectException);
  // Asked twice because the first failure must not leave anything behind that lets a later call
  // pass quietly.
  EXPECT_THROW(Sparkle::SetFeedURL("https://updates.example.invalid/mac/appcast.xml"), NilObjectException);

  // The start goes on to the stored page.
  PageServer pages;
  // The stored address has to be on disk before Event_Open. The braces around the stream below
  // close it, and so flush it, before the start goes on.
  fs::create_directories(fs::path(data_home_) / "com.quorv.lumetra");
  { std::ofstream(fs::path(data_home_) / "com.quorv.lumetra" / "data") << pages.URL("/fast"); }
  App::Instance()->Event_Open();
  EXPECT_EQ(LogLines("Software update"), std::vector<std::string>{kMissingLine});
  auto window = Window::FindOpen<GameWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->NativeWidget()->isVisible());
  // The test gives up its own reference first, so that it does not keep the window alive through
  // the closing.
  window.reset();
  CloseAllWindows();  // while the page server still answers

  ExpectComponentMissingAlert(log_);
}

// NoUpdaterClass, or a framework folder without its code.
TEST_F(Layout, DISABLED_NoUpdater) {
  EXPECT_TRUE(Sparkle::Bundle());
  EXPECT_NO_THROW(Sparkle::SetFeedURL("https://updates.example.invalid/mac/appcast.xml"));
  EXPECT_EQ(New<Sparkle::SUUpdater>()->Operator_Convert(), nullptr);
  ExpectPropertiesReadEmpty();
  ExpectComponentMissingAlert(log_);
}

// The updater class exists here, but its methods have types other than the expected ones. The
// wrapper must leave them uncalled: after three setters on the wrapper and one through the module,
// the class still counts 0 calls.
TEST_F(Layout, DISABLED_OddTypes) {
  auto updater = New<Sparkle::SUUpdater>();
  ASSERT_NE(updater->Operator_Convert(), nullptr);
  updater->SetFeedURL("https://updates.example.invalid/mac/appcast.xml");
  updater->SetAutomaticallyChecksForUpdates(true);
  updater->SetAutomaticallyDownloadsUpdates(true);
  Sparkle::SetFeedURL("https://updates.example.invalid/mac/appcast.xml");
  Class cls = Send<Class>(Sparkle::Bundle()->Operator_Convert(), "classNamed:", String("SUUpdater"));
  EXPECT_EQ(Send<int>(cls, "callCount"), 0);
  ExpectPropertiesReadEmpty();
}

// This layout has no framework in its own bundle. The one loaded here from elsewhere must be the
// one the module then finds, and a whole check has to work through it.
TEST_F(Layout, DISABLED_LoadedBeforehand) {
  // RunChild sets this variable. Without it getenv gives null, from which no std::string may be
  // built, so the step cannot be run by hand without setting it.
  const std::string path = getenv("LUMETRA_LAYOUT_FRAMEWORK");
  ASSERT_NE(BundleAt(path), nullptr);
  EXPECT_EQ(PathOf(Sparkle::Bundle()), path);
  fake::FakeService feed;
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.5")})));
  Sparkle::SetFeedURL(feed.BaseURL() + "/mac/appcast.xml");
  EXPECT_TRUE(App::Instance()->HandleMenuItem("EditCheckForUpdates"));
  ASSERT_TRUE(WaitUntil([] { return Alert() != nullptr; }));
  EXPECT_EQ(Alert()->property("kind").toString(), "available");
  EXPECT_EQ(feed.Requests().size(), 1u);
}

// The order of the three lookups is the test: the identifier finds nothing at first,
// Sparkle::Bundle() then brings in the framework from PrivateFrameworks, and after that the same
// identifier finds it.
TEST_F(Layout, DISABLED_NotYetLoaded) {
  EXPECT_FALSE(NSBundle::LoadFromIdentifier(kIdentifier));
  EXPECT_EQ(PathOf(Sparkle::Bundle()), MainBundlePath() + "/PrivateFrameworks/Sparkle.framework");
  EXPECT_EQ(PathOf(NSBundle::LoadFromIdentifier(kIdentifier)),
            MainBundlePath() + "/PrivateFrameworks/Sparkle.framework");
}

// The run ends while the server keeps the check waiting.
TEST_F(Layout, DISABLED_EndsWhileWaiting) {
  static fake::FakeService* feed = new fake::FakeService();  // outlives the test: it never answers
  feed->Enqueue(fake::Reply::Hang());
  Sparkle::SetFeedURL(feed->BaseURL() + "/mac/appcast.xml");
  EXPECT_TRUE(App::Instance()->HandleMenuItem("EditCheckForUpdates"));
  // Waiting for the request to reach the server makes sure that the fetch is really under way when
  // the test, and with it the child, ends. The parent then checks for a normal exit with code 0.
  ASSERT_TRUE(WaitUntil([] { return feed->Requests().size() == 1; }));
  EXPECT_TRUE(Alerts().empty());
}

// A main bundle without CFBundleVersion: no feed can say it is up to date.
TEST_F(Layout, DISABLED_VersionUnknown) {
  fake::FakeService feed;
  feed.Enqueue(fake::Reply::Raw(200, Feed({Item("1.5")})));
  Sparkle::SetFeedURL(feed.BaseURL() + "/mac/appcast.xml");
  EXPECT_TRUE(App::Instance()->HandleMenuItem("EditCheckForUpdates"));
  ASSERT_TRUE(WaitUntil([] { return Alert() != nullptr; }));
  EXPECT_EQ(Alert()->property("kind").toString(), "error");
  EXPECT_EQ(Alert()->text().toStdString(),
            "The update information could not be retrieved. The running version is not known.");
}

// What RunChild puts at PrivateFrameworks/Sparkle.framework in the child's bundle.
enum class Frameworks { Absent, Real, RealWithoutCode, NoUpdaterClass, OddTypes };

// One layout and the test to run in it. The name becomes the .app folder and the trace text; the
// step is the part of the test's name after DISABLED_, and two layouts may share one, as
// NoUpdaterClass and WithoutCode do.
struct Variant {
  const char* name;
  Frameworks frameworks;
  const char* step;
  bool without_version = false;  // the Info without CFBundleVersion
};

// Builds the bundle under the temporary folder, runs one step in it and returns the child's exit
// code, or -1 if it did not exit normally, so that a crash cannot be taken for 0.
int RunChild(const Variant& v, const QTemporaryDir& temp) {
  fs::path bundle = fs::path(temp.path().toStdString()) / (std::string(v.name) + ".app");
  fs::create_directories(bundle / "Resources");
  fs::copy_file(QCoreApplication::applicationFilePath().toStdString(), bundle / "update_tests");
  if (v.without_version) {
    std::ofstream(bundle / "Resources" / "Info-gnustep.plist")
        << "{ CFBundleName = \"Update Test\"; CFBundleShortVersionString = \"1.4\"; }\n";
  } else {
    fs::copy_file(MainBundlePath() + "/Resources/Info-gnustep.plist", bundle / "Resources" / "Info-gnustep.plist");
  }
  fs::path framework = bundle / "PrivateFrameworks" / "Sparkle.framework";
  auto copy = [&](const std::string& from) {
    fs::create_directories(framework.parent_path());
    // Links are copied as links. If they were followed, their targets would be copied again in
    // their place, and removing Versions/A/Sparkle below would no longer take away the only copy
    // of the code.
    fs::copy(from, framework, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  };
  switch (v.frameworks) {
    case Frameworks::Absent: break;
    case Frameworks::Real: copy(OwnFrameworkPath()); break;
    case Frameworks::RealWithoutCode:
      copy(OwnFrameworkPath());
      fs::remove(framework / "Versions" / "A" / "Sparkle");
      break;
    case Frameworks::NoUpdaterClass: copy(LUMETRA_NO_UPDATER_CLASS_FRAMEWORK); break;
    case Frameworks::OddTypes: copy(LUMETRA_ODD_TYPES_FRAMEWORK); break;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LUMETRA_LAYOUT_FRAMEWORK", QString::fromStdString(OwnFrameworkPath()));
  auto child = test_support::RunChild(
      QString::fromStdString((bundle / "update_tests").string()),
      {QString("--gtest_filter=Layout.DISABLED_%1").arg(v.step), "--gtest_also_run_disabled_tests"}, env);
  EXPECT_TRUE(child.ended);
  // A filter that matches no test can also end with code 0, so a misspelt step would go unnoticed
  // without this look at the output.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
  return child.exit_status == QProcess::NormalExit ? child.exit_code : -1;
}

TEST(BundleLayouts, EachRunsAsAChild) {
  const Variant variants[] = {
      {"Absent", Frameworks::Absent, "Absent"},
      {"NoUpdaterClass", Frameworks::NoUpdaterClass, "NoUpdater"},
      {"WithoutCode", Frameworks::RealWithoutCode, "NoUpdater"},
      {"OddTypes", Frameworks::OddTypes, "OddTypes"},
      {"LoadedBeforehand", Frameworks::Absent, "LoadedBeforehand"},
      {"NotYetLoaded", Frameworks::Real, "NotYetLoaded"},
      {"EndsWhileWaiting", Frameworks::Real, "EndsWhileWaiting"},
      {"VersionUnknown", Frameworks::Real, "VersionUnknown", true},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.name);
    // A new folder for each layout, removed with its bundle at the end of the round.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    EXPECT_EQ(RunChild(v, temp), 0);
  }
}

}  // namespace
