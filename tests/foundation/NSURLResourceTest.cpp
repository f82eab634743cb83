// Resource values, bookmarks and security scopes of the URL wrapper, against
// real files.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSData.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "foundation/NSURL.h"
#include "platform/core/Exceptions.h"

namespace services_test {
namespace {

// Runs the NSURL wrapper against real files to check resource values, security-scope calls and
// bookmarks. Tests build URLs with FileURL, call the wrapper or send the Objective-C message
// directly, and compare the outcome with lstat, stat or the folder's contents. Failures go through
// ExpectCocoaError, which checks the Cocoa error and the POSIX error beneath it. Bookmark data
// comes from BookmarkData, or is forged with RawData and Written, and then goes to
// CreateWithBookmark, ResourceValues or WriteBookmark. Many tests preset the stale flag or the
// error variable, so that a value left alone can be told from one that was written.
Ref<NSURL> FileURL(const fs::path& path) { return NSURL::CreateWithPath(Str(path.c_str()), false); }

// Wraps the names as string objects, in the order given, to form the key list that ResourceValues
// and BookmarkData take.
Ref<NSArray> Keys(const std::vector<const char*>& names) {
  std::vector<Ref<NSObject>> keys;
  for (const char* name : names) keys.push_back(Str(name));
  return New<NSArray>(keys);
}

// The error that "getResourceValue:forKey:error:" reports, sent directly.
id ReadError(const Ref<NSURL>& url) {
  id value = nullptr, error = nullptr;
  // This key needs the item itself to be examined, so the read fails for a missing item or a
  // non-file URL. An unknown key on an existing item would succeed without a value and give no
  // error to return.
  CFString key{String("NSURLIsDirectoryKey")};
  objc::BOOL ok = objc::Send<objc::BOOL>(url->Operator_Convert(), "getResourceValue:forKey:error:", &value,
                                         key.get(), &error);
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so only
  // compile in functions returning void.
  EXPECT_EQ(ok, objc::NO);
  return error;
}

// An empty path skips the path check, and a posix of 0 demands that there is no underlying error
// at all. The ASSERT leaves only this helper, so the calling test goes on after a missing error.
void ExpectCocoaError(const Ref<NSError>& error, int64_t code, const fs::path& path, int posix) {
  ASSERT_TRUE(error);
  EXPECT_EQ(Text(error->Domain()), "NSCocoaErrorDomain");
  EXPECT_EQ(error->Code(), code);
  id info = error->UserInfo()->Operator_Convert();
  // The exported keys: GNUstep's texts differ from their names.
  id filePath = objc::Send<id>(info, "objectForKey:", NSError::NSFilePathErrorKey()->Operator_Convert());
  if (!path.empty()) {
    EXPECT_EQ(TextOfObject(filePath), path.string());
  }
  id underlying = objc::Send<id>(info, "objectForKey:", NSError::NSUnderlyingErrorKey()->Operator_Convert());
  if (posix == 0) {
    EXPECT_EQ(underlying, nullptr);
  } else {
    Ref<NSError> posixError = New<NSError>(underlying, false);
    EXPECT_EQ(Text(posixError->Domain()), "NSPOSIXErrorDomain");
    EXPECT_EQ(posixError->Code(), posix);
  }
}

TEST(NSURLResourceValues, ValuesOfEachKindOfItem) {
  // The first half reads single keys of one file and compares them with lstat; the table further
  // down then runs the type keys over each kind of item, including two that cannot be examined.
  const Files& f = MakeFiles();
  Ref<NSURL> file = FileURL(f.file);
  EXPECT_EQ(TextOfObject(file->ResourceValuePtr("NSURLNameKey")), "five.txt");
  EXPECT_EQ(TextOfObject(file->ResourceValuePtr("NSURLLocalizedNameKey")), "five.txt");
  EXPECT_EQ(TextOfObject(file->ResourceValuePtr("NSURLPathKey")), f.file.string());
  EXPECT_EQ(LongOf(file->ResourceValuePtr("NSURLFileSizeKey")), 5);
  EXPECT_EQ(LongOf(file->ResourceValuePtr("NSURLTotalFileSizeKey")), 5);
  // The file has two names on disk, its own and f.hardLink, hence a count of 2.
  EXPECT_EQ(LongOf(file->ResourceValuePtr("NSURLLinkCountKey")), 2);
  EXPECT_GT(LongOf(file->ResourceValuePtr("NSURLPreferredIOBlockSizeKey")), 0);
  EXPECT_TRUE(BoolOf(file->ResourceValuePtr("NSURLIsRegularFileKey")));
  EXPECT_TRUE(BoolOf(file->ResourceValuePtr("NSURLIsReadableKey")));
  EXPECT_FALSE(BoolOf(file->ResourceValuePtr("NSURLIsHiddenKey")));
  EXPECT_FALSE(BoolOf(file->ResourceValuePtr("NSURLIsExecutableKey")));
  id parent = file->ResourceValuePtr("NSURLParentDirectoryURLKey");
  ASSERT_TRUE(IsKindOf(parent, "NSURL"));
  EXPECT_EQ(Text(New<NSURL>(parent, false)->Path()), f.dir.string());
  EXPECT_EQ(file->ResourceValuePtr("NSURLNoSuchKey"), nullptr);  // YES and no value

  struct stat st;
  ASSERT_EQ(::lstat(f.file.c_str(), &st), 0);
  // The date has to keep its fraction: 500000000 nanoseconds count as 0.5 seconds.
  // EXPECT_DOUBLE_EQ allows only the rounding of the last few bits.
  EXPECT_DOUBLE_EQ(SecondsOf(file->ResourceValuePtr("NSURLContentModificationDateKey")),
                   st.st_mtim.tv_sec + st.st_mtim.tv_nsec / 1e9);
  EXPECT_EQ(LongOf(file->ResourceValuePtr("NSURLVolumeIdentifierKey")), static_cast<long long>(st.st_dev));
  EXPECT_GT(LongOf(file->ResourceValuePtr("NSURLVolumeTotalCapacityKey")), 0);
  // Free space changes while the test runs, so only its relation to the total can be checked, not
  // a fixed figure.
  EXPECT_LE(LongOf(file->ResourceValuePtr("NSURLVolumeAvailableCapacityKey")),
            LongOf(file->ResourceValuePtr("NSURLVolumeTotalCapacityKey")));
  EXPECT_TRUE(IsKindOf(file->ResourceValuePtr("NSURLVolumeIsReadOnlyKey"), "NSNumber"));
  // st_blocks counts units of 512 bytes whatever the block size of the file system: 8 blocks are
  // 4096 bytes, even for a file of 5 bytes.
  EXPECT_EQ(LongOf(file->ResourceValuePtr("NSURLFileAllocatedSizeKey")), static_cast<long long>(st.st_blocks) * 512);
  // A birth time only where the file system reports one.
  id born = file->ResourceValuePtr("NSURLCreationDateKey");
  if (born != nullptr) {
    // The extra second is slack: a birth time slightly after the last attribute change still
    // passes.
    EXPECT_LE(SecondsOf(born), SecondsOf(file->ResourceValuePtr("NSURLAttributeModificationDateKey")) + 1);
  }
  WriteFile(f.dir / ".hidden", "");
  EXPECT_TRUE(BoolOf(FileURL(f.dir / ".hidden")->ResourceValuePtr("NSURLIsHiddenKey")));

  // Hard links share their identifier; the folder is no regular file and has no size.
  id ident = file->ResourceValuePtr("NSURLFileResourceIdentifierKey");
  id linked = FileURL(f.hardLink)->ResourceValuePtr("NSURLFileResourceIdentifierKey");
  EXPECT_TRUE(objc::Send<objc::BOOL>(ident, "isEqual:", linked));
  EXPECT_FALSE(objc::Send<objc::BOOL>(ident, "isEqual:",
                                      FileURL(f.folder)->ResourceValuePtr("NSURLFileResourceIdentifierKey")));

  // The copy has the same bytes but is a file of its own, so its identifier must differ: the key
  // tells files apart, not contents. Overwriting lets the copy succeed when copy.txt is already
  // there.
  fs::path copy = f.dir / "copy.txt";
  fs::copy_file(f.file, copy, fs::copy_options::overwrite_existing);
  EXPECT_FALSE(objc::Send<objc::BOOL>(ident, "isEqual:", FileURL(copy)->ResourceValuePtr("NSURLFileResourceIdentifierKey")));

  // Keys cross as new strings: the shim's isEqual: comparison is what finds them.
  struct Row {
    Ref<NSURL> url;
    const char* type;  // nullptr: the item cannot be examined, no value at all
    bool regular, directory, link;
    long long size;  // -1: no size
    const char* name;
  };
  // The link to a folder reports itself and not its target: type symbolic link, no directory, no
  // size. The last two rows, a missing file and a web URL, have no type and take the short branch
  // below.
  for (const Row& row : {Row{FileURL(f.file), "NSURLFileResourceTypeRegular", true, false, false, 5, "five.txt"},
                         Row{FileURL(f.folder), "NSURLFileResourceTypeDirectory", false, true, false, -1, "folder"},
                         Row{FileURL(f.folderLink), "NSURLFileResourceTypeSymbolicLink", false, false, true, -1,
                             "folder-link"},
                         Row{FileURL(f.fifo), "NSURLFileResourceTypeNamedPipe", false, false, false, -1, "pipe"},
                         Row{FileURL(f.missing), nullptr, false, false, false, -1, nullptr},
                         Row{New<NSURL>(String("http://h/five.txt")), nullptr, false, false, false, -1, nullptr}}) {
    const Ref<NSURL>& url = row.url;
    SCOPED_TRACE(Text(url->absoluteString()));
    EXPECT_EQ(url->IsDirectory(), row.directory);
    if (row.type == nullptr) {
      // Even the name, which could be read off the URL's text, has no value when the item cannot
      // be examined.
      for (const char* key : {"NSURLFileResourceTypeKey", "NSURLIsRegularFileKey", "NSURLIsDirectoryKey",
                              "NSURLIsSymbolicLinkKey", "NSURLFileSizeKey", "NSURLNameKey"}) {
        EXPECT_EQ(url->ResourceValuePtr(key), nullptr) << key;
      }
      // The remaining checks need a type and a name, which are null in these rows.
      continue;
    }
    // Compares pointers, not text: code that tests the type against the exported constant by
    // address relies on getting that very object.
    EXPECT_EQ(url->ResourceValuePtr("NSURLFileResourceTypeKey"),
              LoadNSString(row.type)->Operator_Convert());  // the exported constant itself
    EXPECT_EQ(BoolOf(url->ResourceValuePtr("NSURLIsRegularFileKey")), row.regular);
    EXPECT_EQ(BoolOf(url->ResourceValuePtr("NSURLIsDirectoryKey")), row.directory);
    EXPECT_EQ(BoolOf(url->ResourceValuePtr("NSURLIsSymbolicLinkKey")), row.link);
    id size = url->ResourceValuePtr("NSURLFileSizeKey");
    // Absence becomes -1, so an item without a size is not mistaken for an empty file, whose size
    // is 0.
    EXPECT_EQ(size == nullptr ? -1 : LongOf(size), row.size);
    EXPECT_EQ(TextOfObject(url->ResourceValuePtr("NSURLNameKey")), row.name);
  }
}

TEST(NSURLResourceValues, ResourceValuesHoldOnlyTheKeysWithValues) {
  const Files& f = MakeFiles();
  // Three keys are asked for and one comes back: a folder has no file size and the last key is
  // unknown. Both are left out without failing the call.
  Ref<NSDictionary> values =
      FileURL(f.folder)->ResourceValues(Keys({"NSURLNameKey", "NSURLFileSizeKey", "NSURLNoSuchKey"}));
  ASSERT_NE(values->Operator_Convert(), nullptr);
  EXPECT_EQ(values->Count(), 1u);
  EXPECT_EQ(TextOfObject(ObjectFor(values->Operator_Convert(), "NSURLNameKey")), "folder");

  Ref<NSDictionary> none = FileURL(f.folder)->ResourceValues(Nil);  // asks for no keys
  EXPECT_EQ(none->Count(), 0u);
  // The wrapper itself is not Nil here, so a caller has to look at the native object inside to
  // learn that the item could not be read.
  Ref<NSDictionary> missing = FileURL(f.missing)->ResourceValues(Keys({"NSURLNameKey"}));
  ASSERT_TRUE(missing);  // made first: a dictionary wrapper around nil
  EXPECT_EQ(missing->Operator_Convert(), nullptr);
  EXPECT_EQ(FileURL(f.missing)->ResourceValuePtr("NSURLNameKey"), nullptr);
}

TEST(NSURLResourceValues, ItemsThatCannotBeExamined) {
  const Files& f = MakeFiles();
  // The code tells the cases apart: 260 when nothing is at the path, 262 when the URL is not a
  // file URL, 257 when a folder denies access. The 262 error comes without an underlying POSIX
  // error.
  ExpectCocoaError(New<NSError>(ReadError(FileURL(f.missing)), false), 260, f.missing, ENOENT);
  // The path runs through a regular file, so the system reports ENOTDIR instead of ENOENT, while
  // the Cocoa code stays 260.
  ExpectCocoaError(New<NSError>(ReadError(FileURL(f.file / "below")), false), 260, f.file / "below", ENOTDIR);
  ExpectCocoaError(New<NSError>(ReadError(New<NSURL>(String("http://h/x"))), false), 262, {}, 0);
  // Root passes permission checks regardless of the mode bits, so the lookup in the closed folder
  // would not end in EACCES.
  if (::geteuid() != 0) {
    fs::path closed = f.dir / "closed";
    fs::create_directories(closed);
    ::chmod(closed.c_str(), 0);
    // Without search permission on the folder the lookup fails with EACCES before it can tell that
    // x does not exist. The mode is put back afterwards, as the folder would otherwise stay closed
    // to later work in it.
    ExpectCocoaError(New<NSError>(ReadError(FileURL(closed / "x")), false), 257, closed / "x", EACCES);
    ::chmod(closed.c_str(), 0700);
  }
  // A nil error address is accepted.
  id value = nullptr;
  CFString key{String("NSURLNameKey")};
  EXPECT_EQ(objc::Send<objc::BOOL>(FileURL(f.missing)->Operator_Convert(), "getResourceValue:forKey:error:", &value,
                                   key.get(), nullptr),
            objc::NO);
}

TEST(NSURLResourceValues, SettingDates) {
  const Files& f = MakeFiles();
  fs::path path = f.dir / "dated.txt";
  WriteFile(path, "x");
  Ref<NSURL> url = FileURL(path);
  // This error serves as a marker: comparing pointers with it shows whether a call wrote to the
  // error variable.
  Ref<NSError> earlier = NSError::Create("earlier", 1, Nil);
  Ref<NSError> error = earlier;
  // The half second must reach the file system: 1000000000.5 becomes 1000000000 seconds and
  // 500000000 nanoseconds, as the stat below confirms.
  ASSERT_TRUE(url->SetResourceValue("NSURLContentModificationDateKey", New<NSObject>(DateAt(1000000000.5), false),
                                    error));
  EXPECT_EQ(error.get(), earlier.get());  // a success leaves the variable as it was
  // Set second, so that the stat can show that changing the access time kept the modification time
  // from the step before.
  ASSERT_TRUE(url->SetResourceValue("NSURLContentAccessDateKey", New<NSObject>(DateAt(1200000000), false), error));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
  EXPECT_EQ(st.st_atim.tv_sec, 1200000000);  // the other time was left alone
  EXPECT_DOUBLE_EQ(SecondsOf(url->ResourceValuePtr("NSURLContentModificationDateKey")), 1000000000.5);

  // Read-only keys are ignored with success.
  EXPECT_TRUE(url->SetResourceValue("NSURLNameKey", Str("other"), error));
  // A date is the wrong type for a size, yet it succeeds, since the value for a read-only key is
  // not used. The file keeps its single byte.
  EXPECT_TRUE(url->SetResourceValue("NSURLFileSizeKey", New<NSObject>(DateAt(0), false), error));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(f.dir / "other"));
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, 1);
  EXPECT_EQ(after.st_mtim.tv_sec, st.st_mtim.tv_sec);
  EXPECT_EQ(error.get(), earlier.get());

  // For a key that can be set the type does matter. The refusal has code 512 and no underlying
  // error, as no system call failed.
  EXPECT_FALSE(url->SetResourceValue("NSURLContentModificationDateKey", Str("not a date"), error));
  ExpectCocoaError(error, 512, path, 0);
  error = earlier;  // a failure replaces what the variable held
  // Setting on a missing file gives code 4, where reading from one gives 260; both carry ENOENT
  // underneath.
  EXPECT_FALSE(FileURL(f.missing)->SetResourceValue("NSURLContentAccessDateKey",
                                                     New<NSObject>(DateAt(0), false), error));
  EXPECT_NE(error.get(), earlier.get());
  ExpectCocoaError(error, 4, f.missing, ENOENT);

  error = earlier;
  // A Nil value is a caller's mistake and throws, unlike the wrong type above, which is reported
  // through the error variable. Neither that variable nor the file changes.
  EXPECT_THROW(url->SetResourceValue("NSURLContentModificationDateKey", Nil, error), NilObjectException);
  EXPECT_EQ(error.get(), earlier.get());
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);  // nothing was sent
}

TEST(NSURLResourceValues, SettingSeveralStopsAtTheFirstFailure) {
  const Files& f = MakeFiles();
  fs::path path = f.dir / "several.txt";
  WriteFile(path, "x");
  Ref<NSURL> url = FileURL(path);
  Ref<NSError> error;
  EXPECT_TRUE(url->SetResourceValues(Nil, error));  // an empty dictionary: nothing to set
  EXPECT_FALSE(error);
  // The constructor takes the key first and then its value. Each dictionary in this test holds one
  // pair, so each call has a single outcome to check.
  Ref<NSDictionary> good = New<NSDictionary>(Ref<NSObject>(Str("NSURLContentModificationDateKey")),
                                             New<NSObject>(DateAt(1300000000), false));
  EXPECT_TRUE(url->SetResourceValues(good, error));
  EXPECT_FALSE(error);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1300000000);
  Ref<NSDictionary> bad =
      New<NSDictionary>(Ref<NSObject>(Str("NSURLContentAccessDateKey")), Ref<NSObject>(Str("never")));
  // The failure of the entry is passed on as the result of the whole call, with the same code 512
  // that SetResourceValue gives for a value that is no date.
  EXPECT_FALSE(url->SetResourceValues(bad, error));
  ExpectCocoaError(error, 512, path, 0);
}

TEST(NSURLSecurityScope, NoSandboxHere) {
  Ref<NSURL> url = FileURL(MakeFiles().file);
  // Both calls answer false although the file exists and can be read, so a false answer does not
  // mean that the file is out of reach.
  EXPECT_FALSE(url->StartAccessingSecurityScopedResource());
  EXPECT_FALSE(url->StopAccessingSecurityScopedResource());
}

// ---- bookmarks

Ref<NSData> RawData(const std::string& bytes) {
  // The length is passed on its own, so zero bytes inside the string are kept. The data object
  // copies the bytes, which lets callers hand in temporaries.
  id data = objc::Send<id>(ClassNamed("NSData"), "dataWithBytes:length:", bytes.data(),
                           static_cast<objc::NSUInteger>(bytes.size()));
  return New<NSData>(data, false);
}

// A property list as GNUstep writes it in a format (100 XML, 200 binary).
Ref<NSData> Written(id plist, objc::NSUInteger format) {
  id data = objc::Send<id>(ClassNamed("NSPropertyListSerialization"), "dataWithPropertyList:format:options:error:",
                           plist, format, objc::NSUInteger{0}, static_cast<id*>(nullptr));
  return New<NSData>(data, false);
}
Ref<NSData> Written(const char* text, objc::NSUInteger format) {
  // Parses the text as a property list first, then writes it in the wanted format. In GNUstep's
  // notation <*I1> is the integer 1, braces make a dictionary and parentheses an array.
  return Written(objc::Send<id>(Str(text)->Operator_Convert(), "propertyList"), format);
}

TEST(NSURLBookmarks, MakeAndResolve) {
  const Files& f = MakeFiles();
  fs::path path = f.dir / "marked.txt";
  WriteFile(path, "mark");
  // Asks for two values to be stored along with the path; the parent folder is a URL, which a
  // property list cannot hold, so only the size is found again below.
  Ref<NSData> mark = FileURL(path)->BookmarkData(0, Keys({"NSURLFileSizeKey", "NSURLParentDirectoryURLKey"}), Nil);
  ASSERT_TRUE(mark);
  EXPECT_GT(LengthOf(mark->Operator_Convert()), 0u);

  bool stale = true;  // overwritten by the resolution
  // The constructor has no error variable and yields a wrapper even on failure, with nil inside.
  // CreateWithBookmark, tried next, yields Nil and fills in the error.
  Ref<NSURL> back = New<NSURL>(mark, 0u, Ref<NSURL>(), stale);
  ASSERT_NE(back->Operator_Convert(), nullptr);
  EXPECT_EQ(Text(back->Path()), path.string());
  EXPECT_FALSE(stale);

  Ref<NSError> error;
  stale = true;
  Ref<NSURL> created = NSURL::CreateWithBookmark(mark, 0, Nil, stale, error);
  ASSERT_TRUE(created);
  EXPECT_EQ(Text(created->Path()), path.string());
  EXPECT_FALSE(stale);
  EXPECT_FALSE(error);

  // The stored values: only those with property-list values (no URL).
  Ref<NSDictionary> values = NSURL::ResourceValues(Nil, mark);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->Count(), 1u);
  EXPECT_EQ(LongOf(ObjectFor(values->Operator_Convert(), "NSURLFileSizeKey")), 4);
  // A key that was not stored is just left out, giving an empty dictionary and not Nil. The name
  // is not worked out from the stored path.
  EXPECT_EQ(NSURL::ResourceValues(Keys({"NSURLNameKey"}), mark)->Count(), 0u);

  // Replaced: found by path, but stale (the old file is kept elsewhere, so
  // the new one cannot get its inode back). Removed: not found.
  fs::rename(path, f.dir / "marked-before.txt");
  WriteFile(path, "new");
  // Starts at false, so that the true expected below can only have been written by the resolution.
  stale = false;
  created = NSURL::CreateWithBookmark(mark, 0, Nil, stale, error);
  ASSERT_TRUE(created);
  EXPECT_TRUE(stale);
  fs::remove(path);
  stale = false;
  // A failed resolution leaves the flag alone. It is false here and true in the constructor's case
  // below, so a write of either value would show in one of them.
  EXPECT_FALSE(NSURL::CreateWithBookmark(mark, 0, Nil, stale, error));
  EXPECT_FALSE(stale);
  ExpectCocoaError(error, 4, path, 0);
  stale = true;
  Ref<NSURL> gone = New<NSURL>(mark, 0u, Ref<NSURL>(), stale);
  EXPECT_EQ(gone->Operator_Convert(), nullptr);
  EXPECT_TRUE(stale);  // nothing written: the caller's value stays
}

TEST(NSURLBookmarks, StoreTheStandardizedPath) {
  const Files& f = MakeFiles();
  // The URL goes into the folder and out again: folder/../five.txt. The bookmark must hold the
  // plain path of five.txt, which is what resolving gives back.
  Ref<NSData> mark = New<NSURL>(String("file://" + f.folder.string() + "/../five.txt"))->BookmarkData(0, Nil, Nil);
  ASSERT_TRUE(mark);
  bool stale = true;
  Ref<NSError> error;
  Ref<NSURL> back = NSURL::CreateWithBookmark(mark, 0, Nil, stale, error);
  ASSERT_TRUE(back);
  EXPECT_EQ(Text(back->Path()), f.file.string());
  EXPECT_FALSE(stale);
  // Paths the writer stores as UTF-16 (one with a pair) or with a long length.
  for (const std::string& name : {std::string("m\xc3\xa4rk \xe2\x82\xac \xf0\x9f\x98\x80.txt"), std::string(200, 'n')}) {
    // A binary property list keeps string lengths up to 14 in the marker byte and writes longer
    // ones as a separate integer, so the name of 200 letters takes the longer route.
    fs::path path = f.dir / name;
    WriteFile(path, "x");
    Ref<NSURL> found = NSURL::CreateWithBookmark(FileURL(path)->BookmarkData(0, Nil, Nil), 0, Nil, stale, error);
    ASSERT_TRUE(found) << name;
    EXPECT_EQ(Text(found->Path()), path.string());
  }
}

TEST(NSURLBookmarks, RelativeToAFolderFollowsTheFolder) {
  fs::path root = TestFolder() / "relative";
  fs::path project = root / "project";
  // Nothing in this test creates the folders project and docs, so it relies on WriteFile to make
  // them.
  WriteFile(project / "docs" / "note.txt", "note");
  Ref<NSData> mark = FileURL(project / "docs" / "note.txt")->BookmarkData(0, Nil, NSURL::CreateWithPath(Str(project.c_str()), true));
  ASSERT_TRUE(mark);
  // Done between making and resolving, so the stored absolute path no longer exists. The rename
  // throws if a filled folder named moved is already there, so the test needs a fresh start.
  fs::rename(project, root / "moved");
  bool stale = true;
  Ref<NSError> error;
  // Resolving joins the part below the base, docs/note.txt, to the base given now:
  // project/docs/note.txt is found as moved/docs/note.txt. It is not stale, because renaming a
  // parent folder leaves the file itself the same.
  Ref<NSURL> found =
      NSURL::CreateWithBookmark(mark, 0, NSURL::CreateWithPath(Str((root / "moved").c_str()), true), stale, error);
  ASSERT_TRUE(found);
  EXPECT_EQ(Text(found->Path()), (root / "moved" / "docs" / "note.txt").string());
  EXPECT_FALSE(stale);
  // Without the base, the old path is all there is.
  EXPECT_FALSE(NSURL::CreateWithBookmark(mark, 0, Nil, stale, error));
}

TEST(NSURLBookmarks, MakingNeedsAnExistingFileItem) {
  const Files& f = MakeFiles();
  EXPECT_FALSE(FileURL(f.missing)->BookmarkData(0, Nil, Nil));
  EXPECT_FALSE(New<NSURL>(String("http://h/x"))->BookmarkData(0, Nil, Nil));
  id error = nullptr;
  // The calls above take no error variable and answer only Nil, so the reason has to be read by
  // sending the message directly.
  id raw = objc::Send<id>(FileURL(f.missing)->Operator_Convert(),
                          "bookmarkDataWithOptions:includingResourceValuesForKeys:relativeToURL:error:",
                          objc::NSUInteger{0}, nullptr, nullptr, &error);
  EXPECT_EQ(raw, nullptr);
  ExpectCocoaError(New<NSError>(error, false), 260, f.missing, ENOENT);
  // Cleared so that the error of the first call cannot pass for that of the second.
  error = nullptr;
  objc::Send<id>(New<NSURL>(String("http://h/x"))->Operator_Convert(),
                 "bookmarkDataWithOptions:includingResourceValuesForKeys:relativeToURL:error:", objc::NSUInteger{0},
                 nullptr, nullptr, &error);
  ExpectCocoaError(New<NSError>(error, false), 262, {}, 0);
}

TEST(NSURLBookmarks, InvalidDataIsRefused) {
  const Files& f = MakeFiles();
  // One byte more than 1 MiB; the file big.bookmark in a later test has the same size.
  std::string huge(1024 * 1024 + 1, 'x');
  Ref<NSData> valid = FileURL(f.file)->BookmarkData(0, Keys({"NSURLNameKey"}), Nil);
  ASSERT_TRUE(valid);
  std::string whole(static_cast<const char*>(objc::Send<const void*>(valid->Operator_Convert(), "bytes")),
                    LengthOf(valid->Operator_Convert()));
  id validAsRead = objc::Send<id>(ClassNamed("NSPropertyListSerialization"), "propertyListWithData:options:format:error:",
                                  valid->Operator_Convert(), objc::NSUInteger{0}, static_cast<void*>(nullptr),
                                  static_cast<id*>(nullptr));
  // Shows that reading a good bookmark and writing it again in format 200 keeps it acceptable, so
  // the rows built with Written are refused for their contents or format and not for being
  // rewritten.
  ASSERT_TRUE(NSURL::ResourceValues(Nil, Written(validAsRead, 200)));  // what the rows below change
  std::string noise;
  // Fixed bytes that look random: 13, 180, 91 and so on. As 167 is odd, the 256 steps give each
  // byte value exactly once, and a failure can be repeated.
  for (int i = 0; i < 256; ++i) noise.push_back(static_cast<char>((i * 167 + 13) & 0xff));
  // From broken bytes to well-formed lists with one thing wrong: no data, noise, cut-off bookmarks
  // (one byte short is enough), zeros and plain text come first. Then follow another format
  // number, a path that is not absolute, a relative path that climbs out of its base, and stored
  // values that are no dictionary. The last rows hold good fields in text or XML form, a bare
  // header with garbage, and too many bytes.
  std::vector<Ref<NSData>> invalid = {Ref<NSData>(), RawData(""), RawData(noise), RawData("bplist00" + noise),
                                      RawData(whole.substr(0, whole.size() / 2)),
                                      RawData(whole.substr(0, whole.size() - 1)),
                                      RawData(std::string(2 * 1024 * 1024, '\0')),
                                      RawData("not a property list"), RawData("(1, 2)"),
                                      Written("{ BookmarkFormat = <*I2>; Path = \"/tmp\"; Device = <*I1>; Inode = <*I1>; }", 200),
                                      Written("{ BookmarkFormat = <*I1>; Path = relative; Device = <*I1>; Inode = <*I1>; }", 200),
                                      Written("{ BookmarkFormat = <*I1>; Path = \"/tmp\"; Device = <*I1>; Inode = <*I1>;"
                                              " RelativePath = \"../etc\"; }", 200),
                                      Written("{ BookmarkFormat = <*I1>; Path = \"/tmp\"; Device = <*I1>; Inode = <*I1>;"
                                              " ResourceValues = (1); }", 200),
                                      // Only the binary form that bookmarks are written in.
                                      RawData("{ BookmarkFormat = <*I1>; Path = \"/tmp\"; Device = <*I1>; Inode = <*I1>; }"),
                                      Written(validAsRead, 100),
                                      RawData("bplist00garbage"), RawData(huge)};
  for (std::size_t i = 0; i < invalid.size(); ++i) {
    SCOPED_TRACE(i);
    bool stale = true;
    Ref<NSError> error;
    EXPECT_FALSE(NSURL::CreateWithBookmark(invalid[i], 0, Nil, stale, error));
    // Each row gets the same answer: code 259 with no underlying error. The empty path means that
    // the path entry is not checked.
    ExpectCocoaError(error, 259, {}, 0);
    EXPECT_TRUE(stale);
    EXPECT_FALSE(NSURL::ResourceValues(Nil, invalid[i]));
    // Reset so that the check after WriteBookmark sees an error from that call and not the one
    // from resolving.
    error = Nil;
    EXPECT_FALSE(NSURL::WriteBookmark(invalid[i], FileURL(f.dir / "never.bookmark"), 0, error));
    ExpectCocoaError(error, 259, {}, 0);
  }
  // Data is checked before anything is written, so refused data leaves no file behind.
  EXPECT_FALSE(fs::exists(f.dir / "never.bookmark"));
}

TEST(NSURLBookmarks, WriteAndReadBookmarkFiles) {
  const Files& f = MakeFiles();
  Ref<NSData> mark = FileURL(f.file)->BookmarkData(0, Nil, Nil);
  ASSERT_TRUE(mark);
  fs::path target = f.dir / "five.bookmark";
  Ref<NSError> earlier = NSError::Create("earlier", 1, Nil);
  Ref<NSError> error = earlier;
  ASSERT_TRUE(NSURL::WriteBookmark(mark, FileURL(target), 0, error));
  EXPECT_EQ(error.get(), earlier.get());
  ASSERT_TRUE(NSURL::WriteBookmark(mark, FileURL(target), 0, error));  // replaces
  // Looks for leftovers whose name contains .five.bookmark. with a dot on both sides; the finished
  // file has no leading dot and does not match.
  for (const auto& entry : fs::directory_iterator(f.dir)) {
    EXPECT_EQ(entry.path().filename().string().find(".five.bookmark."), std::string::npos);  // no temporary left
  }
  Ref<NSData> read = NSURL::BookmarkData(FileURL(target), error);
  ASSERT_TRUE(read);
  EXPECT_TRUE(objc::Send<objc::BOOL>(read->Operator_Convert(), "isEqualToData:", mark->Operator_Convert()));

  error = Nil;
  // The missing parent folder is not created. The error names the target itself, not the folder.
  EXPECT_FALSE(NSURL::WriteBookmark(mark, FileURL(f.dir / "no-folder" / "x.bookmark"), 0, error));
  ExpectCocoaError(error, 4, f.dir / "no-folder" / "x.bookmark", ENOENT);
  error = Nil;
  EXPECT_FALSE(NSURL::WriteBookmark(mark, New<NSURL>(String("http://h/x")), 0, error));
  ExpectCocoaError(error, 262, {}, 0);

  struct Row {
    fs::path path;
    int64_t code;
  };
  WriteFile(f.dir / "big.bookmark", std::string(1024 * 1024 + 1, ' '));
  // The big file holds only spaces and is no bookmark either, yet it gives 263 and not 259: size
  // is judged before contents. In memory the same excess gives 259, as the test of invalid data
  // shows.
  for (const Row& row : {Row{f.missing, 260}, Row{f.fifo, 259}, Row{f.folder, 259}, Row{f.file, 259},
                         Row{f.dir / "big.bookmark", 263}}) {
    SCOPED_TRACE(row.path.string());
    error = Nil;
    // Opening a FIFO for reading normally waits until something opens it for writing, which would
    // hang the test.
    EXPECT_FALSE(NSURL::BookmarkData(FileURL(row.path), error));  // a FIFO is never opened for reading
    ExpectCocoaError(error, row.code, row.path, row.code == 260 ? ENOENT : 0);
  }
}

}  // namespace
}  // namespace services_test
