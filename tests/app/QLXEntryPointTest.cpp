/*
 * Reads and writes the stored entry point through QLXEntryPoint and compares the result with the
 * bytes on disk: the value is the first line of the file "data" in com.quorv.lumetra under
 * XDG_DATA_HOME. The fixture points XDG_DATA_HOME at a new folder before the test body runs and
 * deletes it afterwards, so a test starts with nothing stored. Tests put files, links or folders
 * at that path themselves and then check the value, the exception or the captured log. Resource
 * limits, the log sink and the signal handler belong to the whole process, so a test that changes
 * one puts it back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "app/QLXEntryPoint.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Exceptions.h"

namespace fs = std::filesystem;

namespace {

// This process's address space now, from /proc.
size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kb = 0;
  // Reads word by word, so the line "VmSize: 123456 kB" gives the key and then the number, and the
  // result is 123456 * 1024 = 126418944 bytes. Without such a line kb stays 0.
  while (status >> key)
    if (key == "VmSize:" && status >> kb) break;
  return kb * 1024;
}

class EntryPointStore : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = getenv("XDG_DATA_HOME");
    // The process id and the test's name keep runs side by side, and tests of one run, out of each
    // other's folders.
    home_ = fs::temp_directory_path() / ("lumetra-store-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
  void WriteRaw(const std::string& bytes) {
    // An ofstream does not create folders and would fail silently without this one.
    fs::create_directories(folder());
    std::ofstream(file(), std::ios::binary) << bytes;
  }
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
  EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
}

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
  // Six question marks stand in the table for a text built here. Each bad byte counts, not each
  // sequence: \xC0\xAF gives two replacements, \xED\xA0\x80 three and the cut \xE2\x82 two.
  const std::string fffd = "\xEF\xBF\xBD";
  for (auto& c : cases)
    if (c.expected == std::string(6, '?'))
      c.expected = fffd + fffd + "|" + fffd + fffd + fffd + "|" + fffd + fffd;
  for (const auto& c : cases) {
    // Opening the file for output truncates it, so no row sees the tail of a longer one before it.
    WriteRaw(c.stored);
    EXPECT_EQ(QLXEntryPoint::Value(), c.expected) << "stored: " << c.stored.substr(0, 40);
  }
}

// The first line is read up to the longest URL the web view loads, and no
// further: a longer one is no entry point.
TEST_F(EntryPointStore, FirstLineLongerThanAURLCanBeReadsEmptyWithOneLogLine) {
  // The limit counts the line without its line end: 2097152 bytes are read, also with CR or CRLF
  // behind them, and 2097153 give the empty string.
  const size_t limit = 2 * 1024 * 1024;
  const std::string longest(limit, 'u');
  struct Case {
    const char* what;
    std::string stored, expected;
  } cases[] = {
      {"the longest URL, CRLF and more", longest + "\r\n" + std::string(100000, 'v'), longest},
      {"the longest URL and a CR", longest + "\r", longest},
      {"the longest URL alone", longest, longest},
      {"one byte more", longest + "u", ""},
      {"one byte more and a line end", longest + "u\n", ""},
      {"16 MB without a line end", std::string(16 << 20, 'u'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRaw(c.stored);
    std::vector<std::string> lines;
    // The sink refers to the local vector, so the old one must be back before lines goes out of
    // scope. Swapped around the read alone, it collects only what that read logs.
    auto old_sink = SetDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    std::string read = QLXEntryPoint::Value();
    SetDebugLogSink(old_sink);
    // Compared with == so that a failure prints the size and not megabytes of text.
    EXPECT_TRUE(read == c.expected) << read.size() << " bytes read";
    if (c.expected.empty()) {
      EXPECT_EQ(lines.size(), 1u);
      if (!lines.empty()) {
        EXPECT_EQ(lines[0].rfind("The entry point cannot be read: ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].find("uuu"), std::string::npos) << "the log repeats the content";
      }
    } else {
      EXPECT_TRUE(lines.empty()) << lines[0];
    }
  }
}

// What "data" may be besides a file of the user's: a FIFO (opening it waits
// for a writer), a device that never ends, a link. Only a regular file is
// read, a link to one included.
TEST_F(EntryPointStore, DataThatIsNoRegularFileReadsEmptyWithoutWaiting) {
  fs::create_directories(folder());
  fs::path target = home_ / "elsewhere";
  std::ofstream(target) << "https://linked.test/\n";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string expected;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, ""},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file()); }, ""},
      {"a link to a regular file", [&] { fs::create_symlink(target, file()); }, "https://linked.test/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the link itself, not what it points to, and does nothing in the first round, when no
    // file is there yet.
    fs::remove(file());
    c.make();
    std::vector<std::string> lines;
    auto old_sink = SetDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    // A read that runs away stops at an address-space limit, not with the
    // machine's memory.
    struct rlimit old_limit, bound;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old_limit), 0);
    bound = old_limit;
    // One GiB above the present use. Only the soft limit changes, so it can be raised again
    // without privileges.
    bound.rlim_cur = AddressSpace() + (size_t{1} << 30);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &bound), 0);
    std::promise<std::string> promise;
    std::future<std::string> read = promise.get_future();
    // The read gets a thread of its own because an open that blocks cannot be given up from
    // within. Exceptions travel through the promise, since one that left the thread function would
    // end the process.
    std::thread reader([&] {
      try {
        promise.set_value(QLXEntryPoint::Value());
      } catch (...) {
        promise.set_exception(std::current_exception());
      }
    });
    bool waited = read.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    // With a reader blocked on the FIFO this open succeeds and releases it, so the join below can
    // return. O_NONBLOCK keeps the open itself from waiting when there is no reader.
    if (waited) ::close(::open(file().c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets a FIFO's open go on
    reader.join();
    setrlimit(RLIMIT_AS, &old_limit);
    SetDebugLogSink(old_sink);
    EXPECT_FALSE(waited) << "the read waited";
    try {
      EXPECT_EQ(read.get(), c.expected);
    } catch (std::exception& e) {
      ADD_FAILURE() << "the read raised " << e.what();
    }
    if (c.expected.empty()) {
      EXPECT_EQ(lines.size(), 1u);
      if (!lines.empty()) {
        EXPECT_EQ(lines[0], "The entry point cannot be read: Cannot read \"" + file().string() +
                                "\": not a regular file");
      }
    } else {
      EXPECT_TRUE(lines.empty()) << lines[0];
    }
  }
}

TEST_F(EntryPointStore, SetterWritesWholeValueWithoutLineEnd) {
  QLXEntryPoint::SetValue("https://first.example.test/device/123456");
  // Shorter than the value before, 15 bytes after 40, so a write that did not replace the whole
  // content would show the old tail.
  QLXEntryPoint::SetValue("https://b.test/");
  EXPECT_EQ(ReadRaw(), "https://b.test/");
  EXPECT_EQ(QLXEntryPoint::Value(), "https://b.test/");
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // The setter keeps the line end and what follows; it is the getter that cuts, so file and value
  // differ here.
  QLXEntryPoint::SetValue("one\ntwo");
  EXPECT_EQ(ReadRaw(), "one\ntwo");
  EXPECT_EQ(QLXEntryPoint::Value(), "one");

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
  EXPECT_THROW(QLXEntryPoint::SetValue("https://a.test/"), IOException);

  fs::remove(folder());
  fs::remove_all(home_);
  // Now the data home is a regular file. A read raises too, because it has to create the folder
  // beneath it.
  std::ofstream(home_) << "a file where the data home should be";
  EXPECT_THROW(QLXEntryPoint::Value(), IOException);
  EXPECT_THROW(QLXEntryPoint::SetValue("https://a.test/"), IOException);
  fs::remove(home_);
}

TEST_F(EntryPointStore, FolderInPlaceOfFileReadsEmptyAndRefusesWrite) {
  fs::create_directories(file());
  EXPECT_EQ(QLXEntryPoint::Value(), "");
  EXPECT_THROW(QLXEntryPoint::SetValue("https://a.test/"), IOException);
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(EntryPointStore, FailedWriteKeepsOldValue) {
  QLXEntryPoint::SetValue("https://old.test/");
  // A file-size limit makes the write fail for root as well.
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error that the setter can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Eight bytes are fewer than the 37 of the new value, so its write cannot be completed.
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The outcome is kept in a flag and checked once the limit is lifted, because the limit also
  // holds for other files the process writes, a redirected test log included.
  bool raised = false;
  try {
    QLXEntryPoint::SetValue("https://a-much-longer-new-value.test/");
  } catch (IOException&) {
    raised = true;
  }
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(raised);
  EXPECT_EQ(QLXEntryPoint::Value(), "https://old.test/");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

}  // namespace
