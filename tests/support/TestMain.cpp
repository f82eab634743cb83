// Test main shared by every test binary: an offscreen Qt application, a
// private data home, and one autorelease pool per test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/objc/FoundationAdditions.h"
#include "platform/objc/Runtime.h"

namespace {

class PoolPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { pool_ = std::make_unique<objc::AutoreleasePool>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { pool_.reset(); }
  std::unique_ptr<objc::AutoreleasePool> pool_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Tests never touch the user's own data: each run gets a fresh data home.
  char tmpl[] = "/tmp/lumetra-test-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (dir) setenv("XDG_DATA_HOME", dir, 1);
  if (dir && !getenv("XDG_RUNTIME_DIR")) {
    std::string runtime = std::string(dir) + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  objc::AutoreleasePool pool;
  objc::InstallFoundationAdditions();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new PoolPerTest);
  int rc = RUN_ALL_TESTS();
  if (dir) std::filesystem::remove_all(dir);
  return rc;
}
