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
#include "tests/support/PrivateFolder.h"

namespace {

class PoolPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { pool_ = std::make_unique<objc::AutoreleasePool>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { pool_.reset(); }
  std::unique_ptr<objc::AutoreleasePool> pool_;
};

std::filesystem::path private_folder;

}  // namespace

std::filesystem::path test_support::PrivateFolder() { return private_folder; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Tests never touch the user's own data: each run gets a fresh data home.
  // A death test's child ends with _Exit, never removing anything: its
  // folder lies in its parent's, which the parent removes.
  std::error_code error;
  std::filesystem::path parent = std::filesystem::temp_directory_path(error);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--gtest_internal_run_death_test", 0) == 0 && getenv("LUMETRA_TEST_FOLDER"))
      parent = getenv("LUMETRA_TEST_FOLDER");
  std::string tmpl = (parent / "lumetra-test-XXXXXX").string();
  const char* dir = error ? nullptr : mkdtemp(tmpl.data());
  if (dir) {
    private_folder = dir;
    setenv("XDG_DATA_HOME", dir, 1);
    setenv("LUMETRA_TEST_FOLDER", dir, 1);
  }
  if (dir && !getenv("XDG_RUNTIME_DIR")) {
    std::string runtime = std::string(dir) + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  int rc;
  {
    QApplication app(argc, argv);
    objc::AutoreleasePool pool;
    objc::InstallFoundationAdditions();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolPerTest);
    rc = RUN_ALL_TESTS();
  }
  // Only now has the web engine let go of its profile's files.
  if (dir) std::filesystem::remove_all(dir, error);
  return rc;
}
