/*
 * Checks reading and writing of the stored entry point through QLXEntryPoint against real files in
 * a private data home. The fixture points XDG_DATA_HOME at a fresh folder before a test body runs,
 * so Value and SetValue work on com.quorv.lumetra/data below it. WriteRaw and ReadRaw go around
 * the class under test, which lets the tests check its reader and writer apart from each other.
 * The later tests put files where folders belong, or cap the file size, and expect IOException.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/QLXEntryPoint.h"
#include "platform/core/Exceptions.h"

namespace fs = std::filesystem;

namespace {

class EntryPointStore : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = getenv("XDG_DATA_HOME");
    // The process id keeps parallel runs apart and the test name keeps the tests of one run apart.
    home_ = fs::temp_directory_path() / ("lumetra-store-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(home_);
    fs::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    fs::remove_all(home_);
    if (!old_.empty()) setenv("XDG_DATA_HOME", old_.c_str(), 1);
  }
  fs::path folder() const { return home_ / "com.quorv.lumetra"; }
  fs::path file() const { return folder() / "data"; }
  // Replaces the whole file. The stream is a temporary, so it is flushed and closed before the
  // method returns and a following Value sees all the bytes.
  void WriteRaw(const std::string& bytes) {
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << bytes;
  }
  // A missing file also gives an empty string, so a test that must tell the two apart checks
  // fs::exists as well.
  std::string ReadRaw() {
    std::ifstream in(file(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string old_;
  fs::path home_;
};

TEST_F(EntryPointStore, FirstReadCreatesFolderButNoFile) {
  EXPECT_EQ(QLXEntryPoint::Value(), "");
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_FALSE(fs::exists(file()));
  // The mask drops the bits outside 0777; what is left must be exactly 0700, with nothing for
  // group or others.
  EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Here the data home itself is gone, so the read has to create two levels of folders, not one.
TEST_F(EntryPointStore, MissingDataHomeIsCreatedOnRead) {
  fs::remove_all(home_);
  EXPECT_EQ(QLXEntryPoint::Value(), "");
  EXPECT_TRUE(fs::is_directory(folder()));
}

TEST_F(EntryPointStore, ReadsFirstLineUntrimmed) {
  struct Case {
    std::string stored, expected;
  } cases[] = {
      {"", ""},
      {"https://play.example.test/d/1", "https://play.example.test/d/1"},
      {"  https://x.test/ \t", "  https://x.test/ \t"},
      {"https://a.test/\nsecond line", "https://a.test/"},
      {"https://a.test/\r\nsecond", "https://a.test/"},
      {"https://a.test/\rsecond", "https://a.test/"},
      {"\nhttps://later.test/", ""},
      {"word", "word"},
      {"h\xC3\xA9llo", "h\xC3\xA9llo"},
      // Each byte that is not well-formed UTF-8 reads as U+FFFD.
      {"a\xFF\xFE" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"\xC0\xAF|\xED\xA0\x80|\xE2\x82", std::string(6, '?')},
      {"cut \xC3", "cut \xEF\xBF\xBD"},
      // A CR that ends the first read, its LF in the next.
      {std::string(65535, 'x') + "\r\nsecond", std::string(65535, 'x')},
      {std::string(200000, 'y') + "\nsecond", std::string(200000, 'y')},
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // Six question marks are a marker in the table, replaced here by the real expectation: two bad
  // bytes, three, then two, seven U+FFFD in all, with the bars between them kept.
  for (auto& c : cases)
    if (c.expected == std::string(6, '?'))
      c.expected = fffd + fffd + "|" + fffd + fffd + fffd + "|" + fffd + fffd;
  for (const auto& c : cases) {
    WriteRaw(c.stored);
    EXPECT_EQ(QLXEntryPoint::Value(), c.expected) << "stored: " << c.stored.substr(0, 40);
  }
}

// Reading grows with the line, not with its square: a 16 MB file without a
// line end (minutes before). The bound is loose; bench/core measures.
TEST_F(EntryPointStore, LongLineReadsInLinearTime) {
  std::string line(16 << 20, 'u');
  line[1000] = '\x01';  // control bytes are kept as text; the log escapes them
  WriteRaw(line);
  auto start = std::chrono::steady_clock::now();
  std::string read = QLXEntryPoint::Value();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(read.size(), line.size());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 16 MB strings on a mismatch.
  EXPECT_TRUE(read == line);
  EXPECT_LT(took, std::chrono::seconds(2));
}

TEST_F(EntryPointStore, SetterWritesWholeValueWithoutLineEnd) {
  QLXEntryPoint::SetValue("https://first.example.test/device/123456");
  // The second value is shorter, 15 bytes after 40, so a write that did not drop the old content
  // would leave 25 stale bytes for ReadRaw to find.
  QLXEntryPoint::SetValue("https://b.test/");
  EXPECT_EQ(ReadRaw(), "https://b.test/");
  EXPECT_EQ(QLXEntryPoint::Value(), "https://b.test/");
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The setter does not cut at a line end; the cut to the first line happens on reading.
  QLXEntryPoint::SetValue("one\ntwo");
  EXPECT_EQ(ReadRaw(), "one\ntwo");
  EXPECT_EQ(QLXEntryPoint::Value(), "one");

  // Storing an empty value empties the file but does not remove it.
  QLXEntryPoint::SetValue("");
  EXPECT_TRUE(fs::exists(file()));
  EXPECT_EQ(ReadRaw(), "");
  EXPECT_EQ(QLXEntryPoint::Value(), "");
  // No temporary files are left beside the value.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

// Failures that hold even for root: paths through regular files.
TEST_F(EntryPointStore, FolderThatCannotBeCreatedRaisesFromBoth) {
  std::ofstream(folder()) << "not a folder";
  // The item exists, so the read finds no file in it and reads as unregistered.
  EXPECT_EQ(QLXEntryPoint::Value(), "");
  // The same regular file that reads as empty stops a write, since the value cannot be placed
  // below it.
  EXPECT_THROW(QLXEntryPoint::SetValue("https://a.test/"), IOException);

  // Second case: the obstacle moves one level up. The folder now neither exists nor can be
  // created, so reading raises too.
  fs::remove(folder());
  fs::remove_all(home_);
  std::ofstream(home_) << "a file where the data home should be";
  EXPECT_THROW(QLXEntryPoint::Value(), IOException);
  EXPECT_THROW(QLXEntryPoint::SetValue("https://a.test/"), IOException);
  fs::remove(home_);
}

TEST_F(EntryPointStore, FolderInPlaceOfFileReadsEmptyAndRefusesWrite) {
  fs::create_directories(file());
  EXPECT_EQ(QLXEntryPoint::Value(), "");
  EXPECT_THROW(QLXEntryPoint::SetValue("https://a.test/"), IOException);
  // The refused write must not have replaced the folder with a file.
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(EntryPointStore, FailedWriteKeepsOldValue) {
  QLXEntryPoint::SetValue("https://old.test/");
  // A file-size limit makes the write fail for root as well.
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Going over the limit sends SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write call returns an error instead.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Eight bytes is less than the new value needs. The old value is already on disk, and the limit
  // does not touch existing content.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool raised = false;
  try {
    QLXEntryPoint::SetValue("https://a-much-longer-new-value.test/");
  } catch (IOException&) {
    raised = true;
  }
  // The limit holds for the whole process, so it is lifted before the checks below and before
  // later tests write files.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(raised);
  EXPECT_EQ(QLXEntryPoint::Value(), "https://old.test/");
  // One entry means the failed attempt left no partial file beside the value.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

}  // namespace
