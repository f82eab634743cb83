// Names that only "/" may split: a backslash, a colon or a leading U+FEFF is
// part of a name, through the string and URL path members and through a
// bookmark, as on any POSIX system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"

namespace services_test {
namespace {

const std::string kFeff = "\xEF\xBB\xBF";

struct Name {
  const char* label;
  std::string name;
};

// "x" comes before U+FEFF "x", so a reader that drops the mark finds the
// wrong file of the two.
const std::vector<Name>& Names() {
  static const std::vector<Name> names = {
      {"backslash inside", "a\\b"},  {"backslash dot dot", "\\.."}, {"backslash", "\\"},
      {"drive letter", "c:"},        {"plain x", "x"},              {"mark then x", kFeff + "x"},
      {"mark alone", kFeff},         {"space", "a b"},              {"accented", "\xC3\xA9t\xC3\xA9"},
      {"plain", "plain"},
  };
  return names;
}

Ref<NSURL> FileURL(const std::string& path, bool isDirectory = false) {
  return NSURL::CreateWithPath(Str(path.c_str()), isDirectory);
}

// Str crosses through a C string, which would end the text at a NUL; none
// of the names has one.
Ref<NSString> Path(const std::string& text) { return Convert<NSString>(String(text)); }

Ref<NSArray> Keys(const std::vector<const char*>& names) {
  std::vector<Ref<NSObject>> keys;
  for (const char* name : names) keys.push_back(Str(name));
  return New<NSArray>(keys);
}

// A folder holding a file of each name.
fs::path FolderOfNames(const char* folderName) {
  fs::path folder = TestFolder() / folderName;
  fs::remove_all(folder);
  for (const Name& n : Names()) WriteFile(folder / n.name, n.label);
  return folder;
}

TEST(PathNames, StringMembersKeepEachName) {
  const fs::path folder = FolderOfNames("string-names");
  for (const Name& n : Names()) {
    SCOPED_TRACE(n.label);
    const std::string path = (folder / n.name).string();
    EXPECT_EQ(Text(Path(path)->LastPathComponent()), n.name);
    EXPECT_EQ(Text(Path(folder.string())->AppendPathComponent(Path(n.name))), path);
    EXPECT_EQ(Text(Path(folder.string() + "/")->AppendPathComponent(Path(n.name))), path);
    EXPECT_EQ(Path(path)->StandardizePath().ToUTF8(), path);
    EXPECT_EQ(Path(path + "/")->StandardizePath().ToUTF8(), path);
    EXPECT_EQ(Text(Path(path)->ExpandedPath()), path);
    EXPECT_EQ(Text(Path(path)->AbbreviatedPath()), path);
    EXPECT_EQ(Text(Path(path)->ResolvePath()), path);  // the file is there
    EXPECT_EQ(Text(Path(path)->AppendPathExtension(Path("txt"))), path + ".txt");
    EXPECT_EQ(Text(Path(path + ".txt")->pathExtension()), "txt");
    EXPECT_EQ(Text(Path(path + ".txt")->RemoveExtension()), path);
    EXPECT_EQ(Text(Path(n.name)->LastPathComponent()), n.name);
    EXPECT_FALSE(Path(n.name)->AbsolutePath());
  }
}

TEST(PathNames, URLMembersKeepEachName) {
  const fs::path folder = FolderOfNames("url-names");
  const std::size_t folderParts = FileURL(folder.string(), true)->PathComponents()->Count();
  for (const Name& n : Names()) {
    SCOPED_TRACE(n.label);
    const std::string path = (folder / n.name).string();
    Ref<NSURL> url = NSURL::CreateWithPath(Path(path), false);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->Path().ToUTF8(), path);
    EXPECT_EQ(url->LastPathComponent().ToUTF8(), n.name);
    Ref<NSArray> parts = url->PathComponents();
    ASSERT_EQ(parts->Count(), static_cast<int64_t>(folderParts + 1));
    EXPECT_EQ(TextOfObject(parts->LastValue()), n.name);
    EXPECT_EQ(url->StandardizedPathURL()->Path().ToUTF8(), path);
    EXPECT_EQ(url->ResolveSymlinks()->Path().ToUTF8(), path);
    EXPECT_EQ(url->DeleteLastComponent()->Path().ToUTF8(), folder.string());
    EXPECT_EQ(FileURL(folder.string(), true)->AppendComponent(String(n.name))->Path().ToUTF8(), path);
    EXPECT_EQ(url->AppendExtension("txt")->LastPathComponent().ToUTF8(), n.name + ".txt");
    // The name and parent that the file system reports.
    EXPECT_EQ(TextOfObject(url->ResourceValuePtr("NSURLNameKey")), n.name);
    id parent = url->ResourceValuePtr("NSURLParentDirectoryURLKey");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(New<NSURL>(parent, false)->Path().ToUTF8(), folder.string());
    // Relative to the current folder: still one name.
    Ref<NSURL> relative = NSURL::CreateWithPath(Path(n.name), false);
    EXPECT_EQ(relative->LastPathComponent().ToUTF8(), n.name);
  }
}

// Whole paths: only "/" separates, while "~", "." and ".." keep their meaning.
TEST(PathNames, OnlySlashSeparates) {
  const std::string home = Text(Str("~")->ExpandedPath());
  ASSERT_FALSE(home.empty());
  ASSERT_EQ(home[0], '/');
  struct Row {
    const char* path;
    std::string standardized;
  };
  const Row rows[] = {
      {"/tmp/x/\\..", "/tmp/x/\\.."},  {"/tmp/x/..", "/tmp"},        {"/tmp/./a\\b//", "/tmp/a\\b"},
      {"/a/../../b", "/b"},            {"~/c:", home + "/c:"},       {"~", home},
      {"/tmp/a\\", "/tmp/a\\"},        {"c:/x/../y", "c:/x/../y"},  // relative: ".." stays
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(Str(r.path)->StandardizePath().ToUTF8(), r.standardized);
    if (r.path[0] == '/') {
      EXPECT_EQ(FileURL(r.path)->StandardizedPathURL()->Path().ToUTF8(), r.standardized);
    }
  }
  EXPECT_EQ(Text(Str("~\\x")->ExpandedPath()), "~\\x");  // the user "\x", who does not exist
  EXPECT_EQ(Text(Str("/tmp/a")->AppendPathComponent(Str("c:"))), "/tmp/a/c:");
  EXPECT_EQ(FileURL("/tmp/d")->AppendComponent("c:")->Path().ToUTF8(), "/tmp/d/c:");
  EXPECT_EQ(FileURL("/tmp/a\\b")->PathComponents()->Count(), 3);
  EXPECT_EQ(FileURL("/tmp/a.d\\b")->PathExtension().ToUTF8(), "d\\b");
  EXPECT_EQ(FileURL("/tmp/a\\.txt")->DeleteExtension()->Path().ToUTF8(), "/tmp/a\\");
  EXPECT_EQ(New<NSURL>(String("http://h/a%5Cb/c"))->PathComponents()->Count(), 3);
  // A text cut inside a pair: the lone half comes back as U+FFFD, not as nil.
  id cut = objc::Send<id>(Str("/tmp/\xF0\x9F\x98\x80")->Operator_Convert(), "substringToIndex:", objc::NSUInteger{6});
  EXPECT_EQ(TextOfObject(objc::Send<id>(cut, "lastPathComponent")), "\xEF\xBF\xBD");
}

// Ordinary paths, where the module answers otherwise than GNUstep did.
TEST(PathNames, OrdinaryPaths) {
  EXPECT_EQ(Text(Str("..")->RemoveExtension()), "..");  // a folder, not a name with a dot
  EXPECT_EQ(Text(Str("/a/..")->RemoveExtension()), "/a/..");
  EXPECT_EQ(Text(Str("/a/..")->pathExtension()), "");
  EXPECT_EQ(Text(Str("/tmp/x")->AppendPathExtension(Str("a/b"))), "/tmp/x");  // would add a component
  EXPECT_EQ(Text(Str("/")->AppendPathExtension(Str("x"))), "/");
  EXPECT_EQ(Text(Str("~/x")->AbbreviatedPath()), "~/x");
  // Not there: standardized, links and all; there: the real path.
  EXPECT_EQ(Text(Str("/nonexistent-lumetra/../x/")->ResolvePath()), "/x");
  const fs::path folder = TestFolder() / "resolved";
  fs::create_directories(folder / "real");
  fs::remove(folder / "link");
  fs::create_directory_symlink(folder / "real", folder / "link");
  EXPECT_EQ(Text(Str((folder / "link" / ".").c_str())->ResolvePath()), (folder / "real").string());
  struct Row {
    std::vector<const char*> components;
    const char* path;
  };
  const Row rows[] = {
      {{"/", "tmp", "x"}, "/tmp/x"}, {{"", "a"}, "/a"},     {{"tmp", ""}, "tmp/"},
      {{"a", "/"}, "a"},             {{"a\b", "c:"}, "a\b/c:"}, {{}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::vector<Ref<NSObject>> parts;
    for (const char* c : r.components) parts.push_back(Str(c));
    id joined = objc::Send<id>(ClassNamed("NSString"), "pathWithComponents:", New<NSArray>(parts)->Operator_Convert());
    EXPECT_EQ(TextOfObject(joined), r.path);
  }
}

// Each name is marked and found again: by its absolute path, and relative
// to a base folder that has moved since.
TEST(PathNames, BookmarksFindEachFile) {
  const fs::path folder = FolderOfNames("marked-names");
  const fs::path moved = TestFolder() / "marked-names-moved";
  fs::remove_all(moved);
  Ref<NSArray> keys = Keys({"NSURLNameKey"});
  std::vector<Ref<NSData>> relativeMarks;
  for (const Name& n : Names()) {
    SCOPED_TRACE(n.label);
    const std::string path = (folder / n.name).string();
    Ref<NSData> mark = FileURL(path)->BookmarkData(0, keys, Nil);
    ASSERT_TRUE(mark);
    bool stale = true;
    Ref<NSError> error;
    Ref<NSURL> found = NSURL::CreateWithBookmark(mark, 0, Nil, stale, error);
    ASSERT_TRUE(found) << (error ? error->Code() : 0);
    EXPECT_EQ(found->Path().ToUTF8(), path);
    EXPECT_FALSE(stale);
    Ref<NSDictionary> stored = NSURL::ResourceValues(keys, mark);
    ASSERT_TRUE(stored);
    EXPECT_EQ(TextOfObject(ObjectFor(stored->Operator_Convert(), "NSURLNameKey")), n.name);

    Ref<NSData> relative = FileURL(path)->BookmarkData(0, keys, FileURL(folder.string(), true));
    ASSERT_TRUE(relative);
    relativeMarks.push_back(relative);
  }
  fs::rename(folder, moved);
  for (std::size_t i = 0; i < Names().size(); ++i) {
    const Name& n = Names()[i];
    SCOPED_TRACE(n.label);
    bool stale = true;
    Ref<NSError> error;
    Ref<NSURL> found = NSURL::CreateWithBookmark(relativeMarks[i], 0, FileURL(moved.string(), true), stale, error);
    ASSERT_TRUE(found) << (error ? error->Code() : 0);
    EXPECT_EQ(found->Path().ToUTF8(), (moved / n.name).string());
    EXPECT_FALSE(stale);
  }
  fs::remove_all(moved);
}

}  // namespace
}  // namespace services_test
