// The dictionary and mutable dictionary wrappers against real GNUstep
// dictionaries, and the file-attribute getters on a real file.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSDate.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSEnumerator.h"
#include "foundation/NSMutableDictionary.h"
#include "foundation/NSNumber.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Runtime.h"

namespace collections_test {
namespace {

using objc::Send;

// Checks the dictionary wrappers from construction to release: they are built from arrays, single
// pairs, files and URLs, then read back by key, by enumerator and through the file-attribute
// getters. Each test gets a fresh fixture in which d maps k1 to v1 and k2 to v2. Most results are
// compared as raw ids from Operator_Convert, so a pass means that the same Objective-C object came
// back, not merely an equal one. Refusals by the wrapper are caught through NilMessage, and
// exceptions raised by Cocoa through RunCatchingObjC.
class NSDictionaryTest : public ::testing::Test {
 protected:
  // Declaration order matters here: members are initialised from top to bottom, so the strings
  // must stand before the arrays that hold them, and the arrays before d.
  Ref<NSString> k1 = Str("k1"), k2 = Str("k2"), v1 = Str("v1"), v2 = Str("v2");
  Ref<NSArray> keys = New<NSArray>(k1, k2);
  Ref<NSArray> values = New<NSArray>(v1, v2);
  Ref<NSDictionary> d = New<NSDictionary>(keys, values);

  // Looks up with a newly made string instead of the fixture's k1 or k2, so a hit depends on key
  // equality and not on pointer identity. The temporary key lasts until the end of the full
  // expression, which covers the lookup.
  id ValueOf(const Ref<NSDictionary>& dict, const char* key) { return dict->Value(CFString(String(key)).get()); }
};

TEST_F(NSDictionaryTest, ConstructionFromKeysAndValues) {
  // Keys and values are paired by index: keys[0] is k1 and goes with values[0], which is v1.
  EXPECT_EQ(d->Count(), 2u);
  EXPECT_EQ(ValueOf(d, "k1"), v1->Operator_Convert());
  EXPECT_EQ(ValueOf(d, "k2"), v2->Operator_Convert());

  const Ref<NSArray> none;
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(none, values); }),
            "Foundation.NSDictionary.Constructor: keys cannot be nil.");
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(keys, none); }), "");
  // With both arrays Nil the message still names keys, so keys is the argument checked first.
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(none, none); }),
            "Foundation.NSDictionary.Constructor: keys cannot be nil.");
  // Arrays of different lengths are Cocoa's to refuse.
  EXPECT_THROW(objc::RunCatchingObjC([&] { New<NSDictionary>(keys, New<NSArray>(v1)); }),
               ObjCException);
}

TEST_F(NSDictionaryTest, OtherConstructorsAndFactories) {
  // Key first, then value, for both the constructor and CreateFromObject.
  Ref<NSDictionary> one = New<NSDictionary>(Ref<NSObject>(k1), Ref<NSObject>(v1));
  EXPECT_EQ(one->Count(), 1u);
  EXPECT_EQ(ValueOf(one, "k1"), v1->Operator_Convert());
  // This factory takes raw ids, not references, so the caller unwraps both sides.
  Ref<NSDictionary> made = NSDictionary::CreateFromObject(k2->Operator_Convert(), v2->Operator_Convert());
  ASSERT_TRUE(made);
  EXPECT_EQ(ValueOf(made, "k2"), v2->Operator_Convert());

  // Equality is the right test here: the new dictionary has the same entries, but need not be the
  // same object.
  EXPECT_TRUE(New<NSDictionary>(d)->IsEqual(d));
  // A Nil source counts as an empty dictionary in this constructor: nothing is raised and Count
  // answers 0.
  EXPECT_EQ(New<NSDictionary>(Ref<NSDictionary>())->Count(), 0u);
  Ref<NSDictionary> created = NSDictionary::Create();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Count(), 0u);

  // The declared type picks the key-and-value constructor. The first call below leaves out the
  // key, the second the value.
  const Ref<NSObject> noObject;
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(noObject, Ref<NSObject>(v1)); }), "");
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(Ref<NSObject>(k1), noObject); }), "");
  // The static type of the Nil reference chooses the overload: NSString means a path, NSURL a URL,
  // and each message names its own parameter.
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(Ref<NSString>()); }), "path cannot be nil.");
  EXPECT_EQ(NilMessage([&] { New<NSDictionary>(Ref<NSURL>()); }), "aURL cannot be nil.");
  // Nil pointers go to Cocoa unchanged, which refuses them.
  EXPECT_THROW(objc::RunCatchingObjC([&] { NSDictionary::CreateFromObject(nullptr, v1->Operator_Convert()); }),
               ObjCException);
}

TEST_F(NSDictionaryTest, FilesAndURLs) {
  const auto path = TestFolder() / "dictionary.plist";
  EXPECT_TRUE(d->WriteToURL(FileURL(path), true));
  // A Nil URL is reported through the return value, as a failed write, and not by an exception.
  EXPECT_FALSE(d->WriteToURL(Ref<NSURL>(), true));

  // One file is read back in three ways: through a URL, through a path string and through the
  // factory. The argument's type alone separates the first two constructors.
  EXPECT_TRUE(New<NSDictionary>(FileURL(path))->IsEqual(d));
  EXPECT_TRUE(New<NSDictionary>(Str(path.c_str()))->IsEqual(d));
  Ref<NSDictionary> created = NSDictionary::CreateFromURL(FileURL(path));
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->IsEqual(d));

  // No dictionary there: constructors wrap nil, the factory answers Nil.
  const auto missing = TestFolder() / "missing.plist";
  const auto arrayFile = TestFolder() / "array.plist";
  // The second file is a valid property list whose root is an array, so the loop covers both "no
  // file" and "wrong root class". The assertion matters: if the write failed, the second case
  // would quietly repeat the first.
  ASSERT_TRUE(keys->Write(FileURL(arrayFile), true));
  for (const auto& p : {missing, arrayFile}) {
    SCOPED_TRACE(p.string());
    Ref<NSDictionary> byURL = New<NSDictionary>(FileURL(p));
    // The reference holds a wrapper, so a test against Nil does not show that the read failed.
    // Only the null pointer from Operator_Convert does.
    EXPECT_FALSE(byURL == Nil);
    EXPECT_EQ(byURL->Operator_Convert(), nullptr);
    // Count on a wrapper around nil answers 0, as a message to nil does. That differs from a Nil
    // reference, which has no wrapper to call.
    EXPECT_EQ(byURL->Count(), 0u);
    EXPECT_EQ(New<NSDictionary>(Str(p.c_str()))->Operator_Convert(), nullptr);
    EXPECT_TRUE(NSDictionary::CreateFromURL(FileURL(p)) == Nil);
  }
  // A Nil URL gets the same answer as an unreadable file, so callers of the factory have one
  // failure to test for.
  EXPECT_TRUE(NSDictionary::CreateFromURL(Ref<NSURL>()) == Nil);
}

TEST_F(NSDictionaryTest, KeyLookups) {
  Ref<NSURL> url = FileURL("/tmp/x");
  Ref<NSNumber> number = NSNumber::CreateWithBoolean(true);
  Ref<NSString> kURL = Str("url"), kNumber = Str("number"), absent = Str("absent");
  // Three value classes sit under three keys, so each typed getter can meet its own class, a
  // foreign class and a missing key in one dictionary.
  Ref<NSDictionary> mixed =
      New<NSDictionary>(New<NSArray>(k1, kURL, kNumber), New<NSArray>(v1, url, number));

  EXPECT_TRUE(mixed->HasKey(k1));
  EXPECT_TRUE(mixed->HasKey(FreshStr("k1")));  // equal keys find the entry
  EXPECT_FALSE(mixed->HasKey(absent));
  EXPECT_EQ(mixed->Value(absent->Operator_Convert()), nullptr);

  Ref<NSString> text = mixed->NSStringValue(k1);
  ASSERT_TRUE(text);
  EXPECT_EQ(Text(text), "v1");
  Ref<NSURL> gotURL = mixed->NSURLValue(kURL);
  ASSERT_TRUE(gotURL);
  // The getter makes a new wrapper, but the object inside is the one that was stored.
  EXPECT_EQ(gotURL->Operator_Convert(), url->Operator_Convert());

  // Absent keys and values of another class give Nil.
  EXPECT_TRUE(mixed->NSStringValue(absent) == Nil);
  EXPECT_TRUE(mixed->NSURLValue(absent) == Nil);
  EXPECT_TRUE(mixed->NSStringValue(kNumber) == Nil);
  EXPECT_TRUE(mixed->NSStringValue(kURL) == Nil);
  EXPECT_TRUE(mixed->NSURLValue(k1) == Nil);

  const Ref<NSObject> noKey;
  EXPECT_EQ(NilMessage([&] { mixed->HasKey(noKey); }), "");
  EXPECT_EQ(NilMessage([&] { mixed->NSStringValue(noKey); }), "");
  EXPECT_EQ(NilMessage([&] { mixed->NSURLValue(noKey); }), "");
  // Value takes a raw id, so the null check is on the pointer itself.
  EXPECT_EQ(NilMessage([&] { mixed->Value(nullptr); }), "key cannot be nil.");
  // The reference is not empty here, yet the pointer inside is null. HasKey has to look inside the
  // wrapper to refuse it, and gives the same message as Value(nullptr).
  EXPECT_EQ(NilMessage([&] { mixed->HasKey(New<NSString>(nullptr, false)); }), "key cannot be nil.");
}

TEST_F(NSDictionaryTest, KeysValuesAndEnumerators) {
  // A dictionary promises no order, so both sides are sorted by address before they are compared.
  // The vector is taken by value, which leaves the caller's own untouched.
  auto sorted = [](std::vector<id> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // A dictionary copies its keys. Expecting the same pointers back works because copying an
  // immutable string gives the string itself.
  std::vector<id> wantKeys = sorted({k1->Operator_Convert(), k2->Operator_Convert()});
  std::vector<id> wantValues = sorted({v1->Operator_Convert(), v2->Operator_Convert()});
  EXPECT_EQ(sorted(Elements(d->AllKeys())), wantKeys);
  EXPECT_EQ(sorted(Elements(d->AllValues())), wantValues);

  std::vector<id> walked;
  // The walk stops at the first null from NextObject, so the body never sees a null id. The
  // enumerator lives in the loop header and stays alive for the whole walk.
  for (Ref<NSEnumerator> e = d->KeyEnumerator(); id x = e->NextObject();) walked.push_back(x);
  EXPECT_EQ(sorted(walked), wantKeys);
  walked.clear();
  for (Ref<NSEnumerator> e = d->ValueEnumerator(); id x = e->NextObject();) walked.push_back(x);
  EXPECT_EQ(sorted(walked), wantValues);

  // Both keys share v1, so the reverse lookup for v1 finds two keys, while v2 is a value in d but
  // not in this dictionary.
  Ref<NSDictionary> twice = New<NSDictionary>(New<NSArray>(k1, k2), New<NSArray>(v1, v1));
  EXPECT_EQ(twice->AllKeys(v1)->Count(), 2);
  Ref<NSArray> none = twice->AllKeys(v2);
  EXPECT_FALSE(none == Nil);  // made first, whatever Cocoa answers
  EXPECT_EQ(none->Count(), 0);
  EXPECT_EQ(NilMessage([&] { d->AllKeys(Ref<NSObject>()); }), "anObject cannot be nil.");

  // Both arrays are swapped in step, so k1 still goes with v1, and the order of insertion plays no
  // part in equality.
  EXPECT_TRUE(d->IsEqual(New<NSDictionary>(New<NSArray>(k2, k1), New<NSArray>(v2, v1))));
  // The keys agree, but k2 leads to v2 in d and to v1 in the other.
  EXPECT_FALSE(d->IsEqual(twice));
  EXPECT_FALSE(d->IsEqual(Ref<NSDictionary>()));
}

TEST_F(NSDictionaryTest, OwnershipOfResults) {
  // Copy adopts; destroying the copy releases it.
  Ref<NSMutableDictionary> m = New<NSMutableDictionary>(d);
  Ref<NSDictionary> copy = m->Copy();
  // The raw pointer is kept so that the count can still be read after the wrapper has gone.
  id copied = copy->Operator_Convert();
  ASSERT_NE(copied, m->Operator_Convert());
  EXPECT_FALSE(IsKindOf(copied, "NSMutableDictionary"));
  // Copying hands over one reference, and the wrapper takes that one as its own. If it retained
  // the object again, the count would be 2 and the object would leak.
  EXPECT_EQ(RetainCount(copied), 1u);
  // An extra reference keeps the object alive across the reset: the count goes from 1 to 2, then
  // back to 1 when the wrapper lets go. Without it, the next read would touch a freed object.
  Send<id>(copied, "retain");
  copy.reset();
  EXPECT_EQ(RetainCount(copied), 1u);
  // Gives back the reference the test took for itself.
  Send(copied, "release");

  // Getter results are retained: the wrapper's reference comes on top.
  Ref<NSArray> allKeys = d->AllKeys();
  id keysArray = allKeys->Operator_Convert();
  Send<id>(keysArray, "retain");
  // The count is compared with itself and not with a fixed number, because autoreleased references
  // may be included in it.
  const auto held = RetainCount(keysArray);
  allKeys.reset();
  EXPECT_EQ(RetainCount(keysArray), held - 1);
  Send(keysArray, "release");

  id value = v1->Operator_Convert();
  // v1 is also held by the fixture's wrapper, array and dictionary, so only the change counts: one
  // more while the getter's wrapper lives, and the old value once it is reset.
  const auto before = RetainCount(value);
  Ref<NSString> got = d->NSStringValue(k1);
  EXPECT_EQ(RetainCount(value), before + 1);
  got.reset();
  EXPECT_EQ(RetainCount(value), before);
}

TEST_F(NSDictionaryTest, NilReceiverRaises) {
  // This reference has no wrapper at all. The attribute getter is tried beside the plain members
  // to show that it refuses in the same way.
  Ref<NSDictionary> none;
  EXPECT_EQ(NilMessage([&] { none->Count(); }), "");
  EXPECT_EQ(NilMessage([&] { none->Value(k1->Operator_Convert()); }), "");
  EXPECT_EQ(NilMessage([&] { none->FileSize(); }), "");
}

// The attributes NSFileManager reads from a file made here.
TEST_F(NSDictionaryTest, FileAttributesOfARealFile) {
  const auto path = TestFolder() / "attributes.txt";
  // The stream is a temporary that closes at the end of the statement, so the five bytes are
  // written before stat looks at the file.
  std::ofstream(path) << "hello";
  // Setting the mode explicitly makes the expected permissions independent of the process's umask.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  struct stat st {};
  // stat is the independent source for the inode, device, owner and time compared below.
  ASSERT_EQ(stat(path.c_str(), &st), 0);

  id manager = Send<id>(NSClassFromString("NSFileManager"), "defaultManager");
  // No error object is asked for, so a failure shows only as a nil result, which the assertion
  // below stops at.
  id attributes = Send<id>(manager, "attributesOfItemAtPath:error:", CFString(String(path.string())).get(),
                           static_cast<id*>(nullptr));
  ASSERT_NE(attributes, nullptr);
  Ref<NSDictionary> f = New<NSDictionary>(attributes, false);

  EXPECT_EQ(f->FileSize(), 5u);
  // Only the permission bits come back, without the file-type bits that st_mode also carries.
  EXPECT_EQ(f->FilePosixPermissions(), 0640u);
  EXPECT_EQ(f->FileSystemFileNumber(), static_cast<uint64_t>(st.st_ino));
  EXPECT_EQ(f->FileSystemNumber(), static_cast<int64_t>(st.st_dev));
  EXPECT_FALSE(f->FileIsImmutable());
  EXPECT_FALSE(f->FileIsAppendOnly());
  EXPECT_FALSE(f->FileExtensionHidden());
  EXPECT_EQ(Text(f->FileType()), "NSFileTypeRegular");

  Ref<NSNumber> owner = f->FileOwnerAccountID();
  Ref<NSNumber> group = f->FileGroupOwnerAccountID();
  // Both are dereferenced below, so the test has to stop here if either is Nil.
  ASSERT_TRUE(owner && group);
  EXPECT_EQ(Send<long long>(owner->Operator_Convert(), "longLongValue"), static_cast<long long>(st.st_uid));
  EXPECT_EQ(Send<long long>(group->Operator_Convert(), "longLongValue"), static_cast<long long>(st.st_gid));
  // A user id may have no entry in the password database. The name is then left unchecked.
  if (const passwd* pw = getpwuid(st.st_uid)) {
    EXPECT_EQ(Text(f->FileOwnerAccountName()), pw->pw_name);
  }
  // Only the presence of a group name is checked, not the name itself.
  EXPECT_NE(f->FileGroupOwnerAccountName()->Operator_Convert(), nullptr);

  Ref<NSDate> modified = f->FileModificationDate();
  ASSERT_TRUE(modified);
  // st_mtime holds whole seconds while the date may carry a fraction, so 100 against 100.7 has to
  // pass: hence the tolerance of one second.
  EXPECT_NEAR(Send<double>(modified->Operator_Convert(), "timeIntervalSince1970"),
              static_cast<double>(st.st_mtime), 1.0);
  EXPECT_TRUE(f->FileCreationDate());
}

// Without attributes: dates and numbers are Nil, strings wrap nil, and the
// scalars are GNUstep's own answers for a missing attribute (not 0).
TEST_F(NSDictionaryTest, FileAttributesOfAPlainDictionary) {
  // d holds only k1 and k2, so each attribute asked for below is missing.
  EXPECT_TRUE(d->FileCreationDate() == Nil);
  EXPECT_TRUE(d->FileModificationDate() == Nil);
  EXPECT_TRUE(d->FileOwnerAccountID() == Nil);
  EXPECT_TRUE(d->FileGroupOwnerAccountID() == Nil);
  for (const Ref<NSString>& s : {d->FileOwnerAccountName(), d->FileGroupOwnerAccountName(), d->FileType()}) {
    // The pointer is tested directly because, for strings, comparing with Nil is also true of a
    // wrapper around nil. This line shows that the wrapper itself exists.
    EXPECT_FALSE(s.get() == nullptr);
    EXPECT_EQ(s->Operator_Convert(), nullptr);
  }
  // Callers must compare with NSNotFound before using the number: taken as a size, it would be an
  // enormous file.
  EXPECT_EQ(d->FileSize(), objc::NSNotFound);
  EXPECT_EQ(d->FilePosixPermissions(), objc::NSNotFound);
  EXPECT_EQ(d->FileSystemFileNumber(), objc::NSNotFound);
  // This getter is signed, so the constant is cast to match.
  EXPECT_EQ(d->FileSystemNumber(), static_cast<int64_t>(objc::NSNotFound));
  // The two HFS codes do not follow the NSNotFound rule: when missing they are 0.
  EXPECT_EQ(d->FileHFSCreatorCode(), 0u);
  EXPECT_EQ(d->FileHFSTypeCode(), 0u);
  EXPECT_FALSE(d->FileIsImmutable());

  // Attribute values of the wrong class count as absent.
  Ref<NSDictionary> wrong = New<NSDictionary>(
      New<NSArray>(LoadNSString("NSFileModificationDate"), LoadNSString("NSFileOwnerAccountID"),
                   LoadNSString("NSFileType")),
      New<NSArray>(Str("yesterday"), Str("0"), NSNumber::CreateWithBoolean(true)));
  // Three entries prove that the three attribute names were loaded as distinct keys. Otherwise the
  // getters could answer Nil just because the key was not there.
  ASSERT_EQ(wrong->Count(), 3u);
  EXPECT_TRUE(wrong->FileModificationDate() == Nil);
  // The text "0" is not parsed into a number: the getter goes by the value's class, not by what it
  // could be read as.
  EXPECT_TRUE(wrong->FileOwnerAccountID() == Nil);
  EXPECT_EQ(wrong->FileType()->Operator_Convert(), nullptr);
}

TEST_F(NSDictionaryTest, MutableDictionary) {
  struct Case {
    const char* name;
    // A function and not a finished dictionary, so that each constructor runs inside the loop,
    // under the trace with its own name.
    std::function<Ref<NSMutableDictionary>()> make;
    uint64_t count;
  };
  const auto path = TestFolder() / "mutable.plist";
  // The path and URL cases read this file, so it must exist before the loop starts.
  ASSERT_TRUE(d->WriteToURL(FileURL(path), false));
  const std::vector<Case> cases = {
      {"capacity 20", [] { return New<NSMutableDictionary>(20); }, 0},
      {"capacity 0", [] { return New<NSMutableDictionary>(0); }, 0},
      {"negative capacity", [] { return New<NSMutableDictionary>(-1); }, 0},
      {"no arguments", [] { return New<NSMutableDictionary>(); }, 0},
      {"keys and values", [&] { return New<NSMutableDictionary>(keys, values); }, 2},
      {"key and value", [&] { return New<NSMutableDictionary>(Ref<NSObject>(k1), Ref<NSObject>(v1)); }, 1},
      {"dictionary", [&] { return New<NSMutableDictionary>(d); }, 2},
      {"path", [&] { return New<NSMutableDictionary>(Str(path.c_str())); }, 2},
      {"URL", [&] { return New<NSMutableDictionary>(FileURL(path)); }, 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Ref<NSMutableDictionary> m = t.make();
    id object = m->Operator_Convert();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(IsKindOf(object, "NSMutableDictionary"));
    EXPECT_EQ(m->Count(), t.count);
    // It takes entries, and the inherited readers see them.
    Send(object, "setObject:forKey:", v2->Operator_Convert(), Str("added")->Operator_Convert());
    // The count grows by one because no case starts with a key called "added".
    EXPECT_EQ(m->Count(), t.count + 1);
    EXPECT_EQ(Text(m->NSStringValue(Str("added"))), "v2");
    // Seen through its base class, the wrapper must still answer the same underlying object.
    NSPropertyList& list = *m;
    EXPECT_EQ(list.Operator_Convert(), object);
  }
  // Its own body: the plain nil-object exception for either array, without
  // the base's message for keys.
  const Ref<NSArray> none;
  EXPECT_EQ(NilMessage([&] { New<NSMutableDictionary>(none, values); }), "");
  EXPECT_EQ(NilMessage([&] { New<NSMutableDictionary>(none, none); }), "");
  EXPECT_EQ(NilMessage([&] { New<NSMutableDictionary>(keys, none); }), "");
  EXPECT_EQ(NilMessage([&] { New<NSMutableDictionary>(Ref<NSObject>(), Ref<NSObject>(v1)); }), "");
  EXPECT_EQ(NilMessage([&] { New<NSMutableDictionary>(Ref<NSObject>(k1), Ref<NSObject>()); }), "");
}

}  // namespace
}  // namespace collections_test
