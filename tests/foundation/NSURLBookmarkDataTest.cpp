// Hostile bookmark data. A fault in reading it is a crash, not a failed
// check, so each input is read in a child process (this program again).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../support/BinaryPlist.h"
#include "../support/ChildProcess.h"
#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"

namespace services_test {
namespace {

Ref<NSURL> FileURL(const fs::path& path) { return NSURL::CreateWithPath(Str(path.c_str()), false); }

Ref<NSData> RawData(const std::string& bytes) {
  id data = objc::Send<id>(ClassNamed("NSData"), "dataWithBytes:length:", bytes.data(),
                           static_cast<objc::NSUInteger>(bytes.size()));
  return New<NSData>(data, false);
}

std::string BytesOf(const Ref<NSData>& data) {
  return std::string(static_cast<const char*>(objc::Send<const void*>(data->Operator_Convert(), "bytes")),
                     LengthOf(data->Operator_Convert()));
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// ---- binary property lists, put together by hand

using test_support::Ascii;
using test_support::BigEndian;
using test_support::Dict;
using test_support::Marker;

std::string Int(uint64_t value) { return "\x13" + BigEndian(value, 8); }

struct Trailer {
  int offsetSize, refSize;
  uint64_t count, top, table;
};

std::string WithTrailer(const std::string& body, const Trailer& t) {
  return body + std::string(6, '\0') + static_cast<char>(t.offsetSize) + static_cast<char>(t.refSize) +
         BigEndian(t.count, 8) + BigEndian(t.top, 8) + BigEndian(t.table, 8);
}

// The objects in order, object 0 at the top; `patch` may change the
// trailer before it is written.
std::string Plist(const std::vector<std::string>& objects, int refSize = 1,
                  const std::function<void(Trailer&)>& patch = nullptr) {
  std::string body = "bplist00";
  std::vector<uint64_t> offsets;
  for (const std::string& o : objects) {
    offsets.push_back(body.size());
    body += o;
  }
  int offsetSize = body.size() < 0x100 ? 1 : body.size() < 0x10000 ? 2 : 4;
  Trailer t{offsetSize, refSize, objects.size(), 0, body.size()};
  for (uint64_t o : offsets) body += BigEndian(o, offsetSize);
  if (patch) patch(t);
  return WithTrailer(body, t);
}

// {BookmarkFormat = 1; Path = path; Device = 0; Inode = 0; extra...}: what
// the writer writes, with the key of each extra entry and its value object.
std::vector<std::string> BookmarkObjects(const std::string& pathObject,
                                         const std::vector<std::pair<std::string, std::string>>& extra = {},
                                         int refSize = 1) {
  std::vector<std::string> objects = {"", Ascii("BookmarkFormat"), Int(1), Ascii("Path"), pathObject,
                                      Ascii("Device"), Int(0), Ascii("Inode")};
  std::vector<std::pair<uint64_t, uint64_t>> entries = {{1, 2}, {3, 4}, {5, 6}, {7, 6}};
  for (const auto& [key, value] : extra) {
    objects.push_back(key);
    objects.push_back(value);
    entries.push_back({objects.size() - 2, objects.size() - 1});
  }
  objects[0] = Dict(entries, refSize);
  return objects;
}

// One more index, the last, at the offset of object `of`; for a plist with
// one-byte offsets.
std::string WithSecondIndex(std::string plist, uint64_t of) {
  std::size_t trailer = plist.size() - 32;
  uint64_t count = static_cast<uint8_t>(plist[trailer + 15]);
  plist.insert(trailer, 1, plist[trailer - count + of]);
  plist[trailer + 1 + 15] = static_cast<char>(count + 1);
  return plist;
}

// ---- the hostile inputs

struct Case {
  const char* name;
  std::function<std::string()> bytes;
};

std::string NestedArrays(int depth) {
  // Each array holds the next; four-byte offsets and references.
  std::string body = "bplist00";
  for (int i = 0; i < depth; ++i) body += i + 1 < depth ? "\xa1" + BigEndian(i + 1, 4) : std::string("\xa0");
  uint64_t table = body.size();
  for (int i = 0; i < depth; ++i) body += BigEndian(8 + 5 * static_cast<uint64_t>(i), 4);
  return WithTrailer(body, {4, 4, static_cast<uint64_t>(depth), 0, table});
}

std::string NestedDictionaries(int depth) {
  // Object 0 is the key "k"; each dictionary {k = next}, the last one empty.
  std::string body = "bplist00" + Ascii("k");
  for (int i = 1; i <= depth; ++i) body += i < depth ? "\xd1" + BigEndian(0, 4) + BigEndian(i + 1, 4) : std::string("\xd0");
  uint64_t table = body.size();
  body += BigEndian(8, 4);
  for (int i = 1; i <= depth; ++i) body += BigEndian(10 + 9 * static_cast<uint64_t>(i - 1), 4);
  return WithTrailer(body, {4, 4, static_cast<uint64_t>(depth) + 1, 1, table});
}

const std::vector<Case>& HostileCases() {
  static const std::vector<Case> cases = {
      {"AsciiLengthPastTheData",
       [] { return FromHex("62706c69737430305f1240000000616263080000000000000101000000000000000100000000000000000000000000000011"); }},
      {"Utf16LengthPastTheData",
       [] { return FromHex("62706c69737430306f122000000000610062080000000000000101000000000000000100000000000000000000000000000012"); }},
      {"AsciiLengthTwoToThe63Minus1", [] { return Plist({Marker(0x5, 0x7fffffffffffffffULL) + "abc"}); }},
      {"Utf16LengthTwoToThe63", [] { return Plist({Marker(0x6, 0x8000000000000000ULL) + "abcd"}); }},  // twice it is 0
      {"DataLengthPastTheData", [] { return Plist(BookmarkObjects(Ascii("/"), {{Ascii("X"), Marker(0x4, 1000) + "ab"}})); }},
      {"DictionaryCountPastTheData", [] { return Plist({Marker(0xd, 0x4000000000000000ULL) + "\x01\x01"}); }},
      {"NestedArraysBinary", [] { return NestedArrays(100000); }},
      {"NestedArraysText", [] { return std::string(500000, '(') + std::string(500000, ')'); }},
      {"NestedArraysXML",
       [] {
         std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
         for (int i = 0; i < 140000; ++i) xml += "<array>";
         return xml;
       }},
      {"NestedDictionariesBinary", [] { return NestedDictionaries(60000); }},
      {"DictionaryHoldingItself",
       [] {
         std::vector<std::string> objects = BookmarkObjects(Ascii("/"));
         objects.push_back(Ascii("Self"));
         objects[0] = Dict({{1, 2}, {3, 4}, {5, 6}, {7, 6}, {8, 0}});
         return Plist(objects);
       }},
      {"StoredValuesOneLevelTooDeep",
       [] {
         // ResourceValues = {v = {v = 1}}: a dictionary three levels down.
         std::vector<std::string> objects = BookmarkObjects(Ascii("/"), {{Ascii("ResourceValues"), ""}});
         std::size_t values = objects.size() - 1;
         objects.push_back(Ascii("v"));
         objects.push_back(Dict({{objects.size() - 1, 2}}));
         objects[values] = Dict({{objects.size() - 2, objects.size() - 1}});
         return Plist(objects);
       }},
      {"TopObjectPastTheCount", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.top = t.count; }); }},
      {"ObjectCountPastTheTable", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.count += 1; }); }},
      {"ObjectCountWrapsAround", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.count = ~0ULL; }); }},
      {"TableInTheTrailer", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.table += 8; }); }},
      {"TableBeforeTheObjects", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.table = 3; }); }},
      {"OffsetIntoTheTable",
       [] {
         std::string p = Plist(BookmarkObjects(Ascii("/")));
         uint64_t table = p.size() - 32 - 8;  // eight objects, one byte each
         p[table + 4] = static_cast<char>(table);  // the path object
         return p;
       }},
      {"ReferencesWiderThanEightBytes", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.refSize = 9; }); }},
      {"NoReferenceWidth", [] { return Plist(BookmarkObjects(Ascii("/")), 1, [](Trailer& t) { t.refSize = 0; }); }},
      {"ReferencePastTheCount", [] { return Plist({Dict({{1, 7}}), Ascii("k")}); }},
      {"PathWithALoneSurrogate", [] { return Plist(BookmarkObjects(Marker(0x6, 2) + std::string("\x00/\xd8\x00", 4))); }},
      {"KeyThatIsNoString", [] { return Plist(BookmarkObjects(Ascii("/"), {{Int(5), Int(5)}})); }},
      {"KeyTwice", [] { return Plist(BookmarkObjects(Ascii("/"), {{Ascii("Path"), Ascii("/tmp")}})); }},
      {"DictionaryTooDeepUnderASecondIndex",
       [] {
         // Stored = {v = 1} under one index, and under another, at the same
         // offset, one level further down: ResourceValues = {w = Stored}.
         std::vector<std::string> objects = BookmarkObjects(Ascii("/"), {{Ascii("Stored"), ""}, {Ascii("ResourceValues"), ""}});
         objects.push_back(Ascii("v"));
         objects.push_back(Ascii("w"));
         objects[9] = Dict({{12, 2}});
         objects[11] = Dict({{13, 14}});
         return WithSecondIndex(Plist(objects), 9);
       }},
  };
  return cases;
}

// ---- objects sharing bytes

// Exactly `size` bytes of unit after unit.
std::string Repeated(const std::string& unit, uint64_t size) {
  std::string out;
  while (out.size() < size) out += unit;
  out.resize(size);
  return out;
}

// 1 MiB: {k = o0; k = o1; ... k = o999}, each value its own index, all at
// one offset (step 0) or `step` bytes apart in what objects(room) makes to
// fill the rest. The key twice refuses it, once every value is read: a
// reader that copies each index's bytes makes a gigabyte first.
std::string ThousandValues(uint64_t step, const std::function<std::string(uint64_t)>& objects) {
  std::vector<std::pair<uint64_t, uint64_t>> entries;
  for (uint64_t i = 0; i < 1000; ++i) entries.push_back({1, 2 + i});
  std::string body = "bplist00" + Dict(entries, 2) + Ascii("k");
  uint64_t first = body.size();
  body += objects(1024 * 1024 - first - 1002 * 4 - 32);
  uint64_t table = body.size();
  body += BigEndian(8, 4) + BigEndian(first - 2, 4);
  for (uint64_t i = 0; i < 1000; ++i) body += BigEndian(first + step * i, 4);
  return WithTrailer(body, {4, 2, 1002, 0, table});
}

const std::vector<Case>& SharedBytesCases() {
  static const std::vector<Case> cases = {
      {"ThousandIndicesOfOneData",
       [] { return ThousandValues(0, [](uint64_t room) { return Marker(0x4, room - 6) + std::string(room - 6, 'd'); }); }},
      {"ThousandIndicesOfOneUtf16String",
       [] { return ThousandValues(0, [](uint64_t room) { return Marker(0x6, (room - 6) / 2) + Repeated("\x6f\x12", room - 6); }); }},
      {"ThousandIndicesOfOneAsciiString",
       [] { return ThousandValues(0, [](uint64_t room) { return Marker(0x5, room - 6) + std::string(room - 6, 'a'); }); }},
      // Each four bytes a marker whose four-byte length, read from the next
      // four, is about 1 MB: 0x000f4f12 bytes, or 0x00076f12 UTF-16 units.
      {"ThousandDataObjectsFourBytesApart",
       [] { return ThousandValues(4, [](uint64_t room) { return Repeated(std::string("\x4f\x12\x00\x0f", 4), room); }); }},
      {"ThousandUtf16StringsFourBytesApart",
       [] { return ThousandValues(4, [](uint64_t room) { return Repeated(std::string("\x6f\x12\x00\x07", 4), room); }); }},
  };
  return cases;
}

const Case* FindCase(const std::vector<Case>& cases, const char* name) {
  for (const Case& c : cases) {
    if (name && std::string(c.name) == name) return &c;
  }
  return nullptr;
}

// The most memory this process has held at once, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Every member that reads bookmark data refuses it: Nil and error 259.
void ExpectRefused(const std::string& bytes, const fs::path& folder) {
  Ref<NSData> data = RawData(bytes);
  bool stale = true;
  Ref<NSError> error;
  EXPECT_FALSE(NSURL::CreateWithBookmark(data, 0, Nil, stale, error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), 259);
  EXPECT_TRUE(stale);
  EXPECT_EQ(New<NSURL>(data, 0u, Ref<NSURL>(), stale)->Operator_Convert(), nullptr);
  EXPECT_FALSE(NSURL::ResourceValues(Nil, data));
  error = Nil;
  EXPECT_FALSE(NSURL::WriteBookmark(data, FileURL(folder / "written.bookmark"), 0, error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), 259);
  fs::path file = folder / "read.bookmark";
  WriteFile(file, bytes);
  error = Nil;
  EXPECT_FALSE(NSURL::BookmarkData(FileURL(file), error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), 259);
}

test_support::ChildResult RunSelf(const char* filter, const char* caseName) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (caseName) env.insert("LUMETRA_BOOKMARK_CASE", caseName);
  return test_support::RunChild(QCoreApplication::applicationFilePath(),
                                {QString("--gtest_filter=") + filter, "--gtest_also_run_disabled_tests"}, env);
}

void ExpectChildPassed(const test_support::ChildResult& child) {
  ASSERT_TRUE(child.started);
  ASSERT_TRUE(child.ended) << "the child did not end\n" << child.output;
  EXPECT_EQ(child.exit_status, QProcess::NormalExit) << child.output;
  EXPECT_EQ(child.exit_code, 0) << child.output;
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

// Run only as a child: reads the case named in LUMETRA_BOOKMARK_CASE.
TEST(NSURLBookmarkDataChild, DISABLED_RefuseOneCase) {
  const Case* c = FindCase(HostileCases(), std::getenv("LUMETRA_BOOKMARK_CASE"));
  ASSERT_TRUE(c);
  std::string bytes = c->bytes();
  ASSERT_LE(bytes.size(), 1024u * 1024u);  // over the limit it would never be parsed
  ExpectRefused(bytes, TestFolder());
}

// Run only as a child: reads the case of SharedBytesCases() named in
// LUMETRA_BOOKMARK_CASE with every member, within a few times its size.
TEST(NSURLBookmarkDataChild, DISABLED_RefuseOneSharedBytesCase) {
  const Case* c = FindCase(SharedBytesCases(), std::getenv("LUMETRA_BOOKMARK_CASE"));
  ASSERT_TRUE(c);
  std::string bytes = c->bytes();
  ASSERT_EQ(bytes.size(), 1024u * 1024u);
  long before = PeakKiB();
  ExpectRefused(bytes, TestFolder());
  EXPECT_LT(PeakKiB() - before, 16 * 1024) << "KiB more at the peak than before the reads";
}

TEST(NSURLBookmarkData, HostileDataIsRefusedWithoutACrash) {
  // The hand-made bookmarks differ from valid ones only where a case means
  // them to: well put together, the same objects are read.
  struct Valid {
    const char* name;
    std::string bytes;
  };
  const Valid valid[] = {
      {"ascii", Plist(BookmarkObjects(Ascii("/")))},
      {"utf-16 with a pair", Plist(BookmarkObjects(Marker(0x6, 3) + std::string("\x00/\xd8\x3d\xde\x00", 6)))},
      {"long path", Plist(BookmarkObjects(Ascii("/" + std::string(300, 'n'))))},
      {"two-byte references", Plist(BookmarkObjects(Ascii("/"), {}, 2), 2)},
      {"two indices of one object",
       [] {
         std::vector<std::string> objects = BookmarkObjects(Ascii("/"));
         objects[0] = Dict({{1, 2}, {3, 4}, {5, 6}, {7, 8}});  // Inode: index 8, at Device's value
         return WithSecondIndex(Plist(objects), 6);
       }()},
  };
  for (const Valid& v : valid) {
    SCOPED_TRACE(v.name);
    Ref<NSDictionary> values = NSURL::ResourceValues(Nil, RawData(v.bytes));
    ASSERT_TRUE(values);
    EXPECT_EQ(values->Count(), 0u);
  }
  for (const Case& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    ExpectChildPassed(RunSelf("NSURLBookmarkDataChild.DISABLED_RefuseOneCase", c.name));
  }
}

// Run only as a child: a few thousand random changes of a valid bookmark,
// each read by every member that reads bookmark data.
TEST(NSURLBookmarkDataChild, DISABLED_MutatedBookmarks) {
  const Files& f = MakeFiles();
  std::vector<Ref<NSObject>> keys;
  for (const char* name : {"NSURLNameKey", "NSURLFileSizeKey", "NSURLIsRegularFileKey", "NSURLContentModificationDateKey",
                           "NSURLFileResourceIdentifierKey", "NSURLLinkCountKey", "NSURLFileResourceTypeKey"}) {
    keys.push_back(Str(name));
  }
  Ref<NSData> valid = FileURL(f.file)->BookmarkData(0, New<NSArray>(keys), FileURL(f.dir));
  ASSERT_TRUE(valid);
  const std::string original = BytesOf(valid);
  ASSERT_EQ(NSURL::ResourceValues(Nil, valid)->Count(), keys.size());

  std::mt19937 random(20240611);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const uint8_t interesting[] = {0x00, 0x01, 0x0f, 0x10, 0x13, 0x14, 0x1f, 0x4f, 0x5f, 0x6f, 0x7f, 0x80, 0xa1, 0xd1, 0xdf, 0xff};
  fs::path file = TestFolder() / "mutant.bookmark";
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = original;
    for (std::size_t changes = 1 + below(4); changes > 0 && !bytes.empty(); --changes) {
      // A quarter of the changes go to the trailer, where the counts are.
      std::size_t at = below(4) == 0 && bytes.size() > 32 ? bytes.size() - 32 + below(32) : below(bytes.size());
      switch (below(6)) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes[at] ^= static_cast<char>(1 << below(8)); break;
        case 2: bytes[at] = static_cast<char>(interesting[below(sizeof interesting)]); break;
        case 3: bytes.replace(at, 8, BigEndian(below(2) ? ~0ULL >> below(64) : random(), 8)); break;
        case 4: bytes.resize(at); break;
        case 5: bytes.insert(at, bytes.substr(below(bytes.size()), below(16))); break;
      }
    }
    Ref<NSData> data = RawData(bytes);
    bool stale = false;
    Ref<NSError> error;
    Ref<NSURL> url = NSURL::CreateWithBookmark(data, 0, FileURL(f.dir), stale, error);
    if (!url) {  // refused, or pointing nowhere
      EXPECT_TRUE(error && (error->Code() == 259 || error->Code() == 4)) << round;
    }
    New<NSURL>(data, 0u, Ref<NSURL>(), stale);
    NSURL::ResourceValues(Nil, data);
    if (round % 40 == 0) {
      error = Nil;
      if (NSURL::WriteBookmark(data, FileURL(file), 0, error)) {
        EXPECT_TRUE(NSURL::BookmarkData(FileURL(file), error)) << round;
      }
    }
  }
}

TEST(NSURLBookmarkData, ObjectsSharingBytesAreReadOnce) {
  for (const Case& c : SharedBytesCases()) {
    SCOPED_TRACE(c.name);
    ExpectChildPassed(RunSelf("NSURLBookmarkDataChild.DISABLED_RefuseOneSharedBytesCase", c.name));
  }
}

TEST(NSURLBookmarkData, MutatedBookmarksEndWithoutACrash) {
  ExpectChildPassed(RunSelf("NSURLBookmarkDataChild.DISABLED_MutatedBookmarks", nullptr));
}

}  // namespace
}  // namespace services_test
