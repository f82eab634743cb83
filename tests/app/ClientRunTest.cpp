// The built client as a user starts it: a child process on the offscreen
// platform, its own data home, its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct ClientRun {
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  std::string err;
};

class Client : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  std::string Home() const { return home_.path().toStdString(); }
  void Store(const std::string& entry_point) {
    fs::create_directories(fs::path(Home()) / "com.quorv.lumetra");
    std::ofstream(fs::path(Home()) / "com.quorv.lumetra" / "data") << entry_point << "\n";
  }
  // Starts the client with the given data home; once `ready` holds, sends
  // the signal (0: none, the client is expected to end by itself).
  ClientRun Run(const std::string& data_home, const std::function<bool()>& ready, int signo) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", QString::fromStdString(data_home));
    env.insert("XDG_RUNTIME_DIR", home_.path());
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    child.setProcessEnvironment(env);
    child.start(QString::fromStdString(std::string(getenv("LUMETRA_BUNDLE_DIR")) + "/QuorvLumetra"), {});
    EXPECT_TRUE(child.waitForStarted(10000));
    if (signo) {
      EXPECT_TRUE(WaitUntil(ready, 30000));
      Spin(300);
      ::kill(child.processId(), signo);
    }
    bool ended = WaitUntil([&] { return child.state() == QProcess::NotRunning; }, 30000);
    EXPECT_TRUE(ended);
    if (!ended) {
      child.kill();
      child.waitForFinished(5000);
    }
    ClientRun run;
    run.status = child.exitStatus();
    run.code = child.exitCode();
    run.err = child.readAllStandardError().toStdString();
    return run;
  }
  QTemporaryDir home_;
};

TEST_F(Client, AnUnusableDataHomeEndsWithStatusOne) {
  // A regular file where the data home should be: the entry point's folder
  // cannot be made, the unhandled handling logs it and the run ends.
  std::string file = Home() + "/not-a-folder";
  std::ofstream(file) << "x";
  ClientRun run = Run(file, nullptr, 0);
  EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("Unhandled IOException: Cannot create folder"), std::string::npos) << run.err;
}

TEST_F(Client, AQuitAskedForByTheSystemEndsWithStatusZero) {
  PageServer pages;
  struct Case {
    const char* what;
    bool stored;
    int signo;
  } cases[] = {
      {"a stored page, SIGTERM once it has loaded", true, SIGTERM},
      {"a stored page, SIGINT once it has loaded", true, SIGINT},
      {"nothing stored (no window), SIGTERM", false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(fs::path(Home()) / "com.quorv.lumetra");
    int loaded_before = pages.Hits("/loaded");
    std::function<bool()> ready = [] { return true; };
    if (c.stored) {
      Store(pages.URL("/beacon"));
      ready = [&] { return pages.Hits("/loaded") > loaded_before; };
    }
    ClientRun run = Run(Home(), ready, c.signo);
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
  }
}

}  // namespace
