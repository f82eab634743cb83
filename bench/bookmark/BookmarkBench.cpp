// NSURL::CreateWithBookmark on the worst bookmark data of at most 1 MiB we
// can build: objects that share bytes, and the largest valid bookmarks,
// whose every byte is read. Each case runs in a process of its own, read five
// times: the best time, and the most memory one read took on top of what the
// process held before it (the peak resident size, reset before each read).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "foundation/NSData.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "platform/objc/Loader.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/Runtime.h"
#include "tests/support/BinaryPlist.h"

extern "C" Class objc_lookUpClass(const char* name);

namespace {

using namespace Foundation;

constexpr uint64_t kLimit = 1 << 20;  // the most the reader takes
constexpr uint64_t kFixed = 8 + 32;   // header and trailer

using test_support::Ascii;
using test_support::BigEndian;
using test_support::Marker;

using Entries = std::vector<std::pair<uint64_t, uint64_t>>;

std::string Dict(const Entries& entries) { return test_support::Dict(entries, 2); }  // two-byte references

// Objects laid end to end after the header, index i at offsets[i] (four
// bytes wide), object 0 at the top.
struct Layout {
  std::string objects;
  std::vector<uint64_t> offsets;

  uint64_t Add(const std::string& object) {  // its offset
    uint64_t at = 8 + objects.size();
    objects += object;
    return at;
  }
  uint64_t Size(uint64_t more_objects = 0, uint64_t more_indices = 0) const {
    return kFixed + objects.size() + more_objects + 4 * (offsets.size() + more_indices);
  }
  std::string Bytes() const {
    std::string out = "bplist00" + objects;
    uint64_t table = out.size();
    for (uint64_t o : offsets) out += BigEndian(o, 4);
    return out + std::string(6, '\0') + '\4' + '\2' + BigEndian(offsets.size(), 8) + BigEndian(0, 8) +
           BigEndian(table, 8);
  }
};

// {k = o1, k = o2, ...}: a thousand values, each its own index, all at the
// offset of one object that takes the rest of the limit. Refused (a key
// twice), once every value is read.
std::string SharedOffset(int kind) {
  Entries entries;
  for (uint64_t i = 0; i < 1000; ++i) entries.push_back({1, 2 + i});
  Layout l;
  l.offsets.push_back(l.Add(Dict(entries)));
  l.offsets.push_back(l.Add(Ascii("k")));
  uint64_t room = kLimit - l.Size(6, 1000);
  std::string object = kind == 0x6 ? Marker(0x6, room / 2) : Marker(kind, room);
  for (uint64_t i = 0; i < room / 2; ++i) object += kind == 0x6 ? "\x6f\x12" : "ab";
  uint64_t at = l.Add(object);
  for (int i = 0; i < 1000; ++i) l.offsets.push_back(at);
  return l.Bytes();
}

// The same, with the thousand objects at offsets four bytes apart in one
// repeated unit: a marker whose four-byte length is read from the next unit.
std::string Overlapping(const std::string& unit) {
  Entries entries;
  for (uint64_t i = 0; i < 1000; ++i) entries.push_back({1, 2 + i});
  Layout l;
  l.offsets.push_back(l.Add(Dict(entries)));
  l.offsets.push_back(l.Add(Ascii("k")));
  std::string units;
  for (uint64_t room = kLimit - l.Size(0, 1000); units.size() + unit.size() <= room;) units += unit;
  uint64_t at = l.Add(units);
  for (uint64_t i = 0; i < 1000; ++i) l.offsets.push_back(at + 4 * i);
  return l.Bytes();
}

// A thousand values at the offset of one dictionary of 1024 entries.
std::string SharedDictionary() {
  Entries top, inner;
  for (uint64_t i = 0; i < 1000; ++i) top.push_back({1, 2 + i});
  for (uint64_t i = 0; i < 1024; ++i) inner.push_back({1003 + i, 1002});
  Layout l;
  l.offsets.push_back(l.Add(Dict(top)));
  l.offsets.push_back(l.Add(Ascii("k")));
  uint64_t at = l.Add(Dict(inner));
  for (int i = 0; i < 1000; ++i) l.offsets.push_back(at);
  l.offsets.push_back(l.Add("\x09"));
  for (int i = 0; i < 1024; ++i) l.offsets.push_back(l.Add(Ascii("q" + std::to_string(i))));
  return l.Bytes();
}

// The fields of a bookmark of "/" (objects 1 to 7) and `extra` entries
// after them, their keys and values made by `add`.
template <typename AddExtra>
std::string Bookmark(AddExtra add) {
  Layout l;
  l.offsets.push_back(0);  // the top, written last
  for (const std::string& o : {Ascii("BookmarkFormat"), std::string("\x10\x01"), Ascii("Path"), Ascii("/"),
                               Ascii("Device"), std::string("\x10\x00", 2), Ascii("Inode")}) {
    l.offsets.push_back(l.Add(o));
  }
  Entries entries = {{1, 2}, {3, 4}, {5, 6}, {7, 6}};
  add(l, entries);
  uint64_t top = l.Add(Dict(entries));
  l.offsets[0] = top;
  return l.Bytes();
}

uint64_t Index(Layout& l, const std::string& object) {
  l.offsets.push_back(l.Add(object));
  return l.offsets.size() - 1;
}

// As many dictionaries of 1024 entries as fit, each under its own key.
std::string ManyDictionaries() {
  return Bookmark([](Layout& l, Entries& entries) {
    uint64_t value = Index(l, "\x09");
    Entries inner;
    for (int i = 0; i < 1024; ++i) inner.push_back({Index(l, Ascii("q" + std::to_string(i))), value});
    const std::string dict = Dict(inner);
    for (int i = 0; l.Size(dict.size() + 16, 2) + 4 * (entries.size() + 1) + 8 < kLimit; ++i) {
      entries.push_back({Index(l, Ascii("D" + std::to_string(i))), Index(l, dict)});
    }
  });
}

// One value that takes the rest of the limit.
std::string LargestValid(int kind) {
  return Bookmark([kind](Layout& l, Entries& entries) {
    uint64_t key = Index(l, Ascii("Blob"));
    uint64_t room = kLimit - l.Size(6 + 4 * (entries.size() + 1) + 4, 1);
    std::string object = kind == 0x6 ? Marker(0x6, room / 2) : Marker(kind, room);
    for (uint64_t i = 0; i < room / 2; ++i) object += kind == 0x6 ? "\x6f\x12" : "ab";
    entries.push_back({key, Index(l, object)});
  });
}

struct Case {
  const char* name;
  std::string bytes;
};

std::vector<Case> Cases() {
  return {
      {"1000 indices of one data object", SharedOffset(0x4)},
      {"1000 indices of one UTF-16 string", SharedOffset(0x6)},
      {"1000 indices of one ASCII string", SharedOffset(0x5)},
      {"1000 data objects 4 bytes apart", Overlapping(std::string("\x4f\x12\x00\x0f", 4))},
      {"1000 UTF-16 strings 4 bytes apart", Overlapping(std::string("\x6f\x12\x00\x07", 4))},
      {"1000 indices of one dictionary", SharedDictionary()},
      {"many dictionaries of 1024 entries", ManyDictionaries()},
      {"largest valid (data)", LargestValid(0x4)},
      {"largest valid (UTF-16 string)", LargestValid(0x6)},
  };
}

// A field of /proc/self/status, in KiB.
uint64_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(line.find(':') + 1));
  }
  return 0;
}

// Makes the peak resident size the present one.
bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush); }

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
  double ms = 0, peak = 0;
  bool read = false;
};

// Five reads of one case, in a process that has read nothing else, so that
// no memory freed by an earlier case hides what this one takes.
bool Measure(const Case& c, Figures& f) {
  objc::LoadFoundation();
  objc::AutoreleasePool outer;
  f.ms = 1e12;
  for (int round = 0; round < 5; ++round) {
    objc::AutoreleasePool pool;
    id raw = objc::Send<id>(reinterpret_cast<id>(objc_lookUpClass("NSData")), "dataWithBytes:length:",
                            static_cast<const void*>(c.bytes.data()), objc::NSUInteger{c.bytes.size()});
    Ref<NSData> data = New<NSData>(raw, false);
    bool stale = false;
    Ref<NSError> error;
    if (!ResetPeak()) return false;
    uint64_t before = StatusKiB("VmRSS");
    auto start = std::chrono::steady_clock::now();
    f.read = static_cast<bool>(NSURL::CreateWithBookmark(data, 0, Nil, stale, error));
    f.ms = std::min(f.ms, Milliseconds(std::chrono::steady_clock::now() - start));
    f.peak = std::max(f.peak, (static_cast<double>(StatusKiB("VmHWM")) - static_cast<double>(before)) / 1024);
  }
  return true;
}

// Measure in a child process of its own; false when it failed.
bool MeasureApart(const Case& c, Figures& f) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    bool ok = Measure(c, f) && ::write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  bool got = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main() {
  double worst = 0, worst_peak = 0;
  std::string worst_name;
  for (const Case& c : Cases()) {
    if (c.bytes.size() > kLimit) {
      std::fprintf(stderr, "%s: %zu bytes, past the limit\n", c.name, c.bytes.size());
      return 1;
    }
    Figures f;
    if (!MeasureApart(c, f)) {
      std::fprintf(stderr, "%s: not measured (no peak resident size to reset?)\n", c.name);
      return 1;
    }
    std::printf("%-36s %8zu bytes  %-7s %9.1fms %8.1fMiB\n", c.name, c.bytes.size(), f.read ? "read" : "refused",
                f.ms, f.peak);
    if (f.ms > worst) {
      worst = f.ms;
      worst_peak = f.peak;
      worst_name = c.name;
    }
  }
  std::printf("bookmark worst=%.1fms peak=%.1fMiB name=%s\n", worst, worst_peak, worst_name.c_str());
  return 0;
}
