// The mutable dictionary's own members against real GNUstep dictionaries.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSMutableDictionary.h"
#include "platform/core/Exceptions.h"

namespace collections_test {
namespace {

using objc::Send;

// Drives the mutable dictionary through the ways of making one, and then through removal,
// replacement, merging and assignment by key. The two-entry dictionary d is built anew for each
// test and serves as the source or the right-hand side. Within a test the calls build on each
// other on one dictionary, so an expected count depends on the calls above it. Lookups go through
// the NSDictionary base, which shows that changes made by the mutable members are seen by the
// inherited readers.
class NSMutableDictionaryTest : public ::testing::Test {
 protected:
  Ref<NSString> k1 = Str("k1"), k2 = Str("k2"), v1 = Str("v1"), v2 = Str("v2");
  Ref<NSDictionary> d = New<NSDictionary>(New<NSArray>(k1, k2), New<NSArray>(v1, v2));

  // The key is a new string object, so entries are found by equality. An absent key gives a null
  // id.
  static id ValueOf(const Ref<NSDictionary>& dict, const char* key) {
    return dict->Value(CFString(String(key)).get());
  }
  // Compares by content, for values whose object the test did not keep.
  static std::string TextOf(const Ref<NSDictionary>& dict, const char* key) {
    return String::FromCFString(ValueOf(dict, key)).ToUTF8();
  }
};

TEST_F(NSMutableDictionaryTest, MadeInEveryWay) {
  const auto path = TestFolder() / "made.plist";
  ASSERT_TRUE(d->WriteToURL(FileURL(path), false));
  struct Case {
    const char* name;
    // Construction is delayed until the loop, where an Objective-C exception can be caught and
    // reported for the one case that raised it.
    std::function<Ref<NSMutableDictionary>()> make;
    uint64_t count;
  };
  const std::vector<Case> cases = {
      {"Create", [] { return NSMutableDictionary::Create(); }, 0},
      {"CreateWithCapacity 0", [] { return NSMutableDictionary::CreateWithCapacity(0); }, 0},
      {"CreateWithCapacity -1", [] { return NSMutableDictionary::CreateWithCapacity(-1); }, 0},
      {"CreateWithCapacity 20", [] { return NSMutableDictionary::CreateWithCapacity(20); }, 0},
      // The capacity's low 32 bits: 2^32 is 0, 2^32 + 1 is 1.
      {"CreateWithCapacity 2^32", [] { return NSMutableDictionary::CreateWithCapacity(int64_t{1} << 32); }, 0},
      {"CreateWithCapacity 2^32 + 1", [] { return NSMutableDictionary::CreateWithCapacity((int64_t{1} << 32) + 1); }, 0},
      {"CreateWithCapacity 2^40", [] { return NSMutableDictionary::CreateWithCapacity(int64_t{1} << 40); }, 0},
      {"capacity 20", [] { return New<NSMutableDictionary>(int64_t{20}); }, 0},
      {"capacity -1", [] { return New<NSMutableDictionary>(int64_t{-1}); }, 0},
      {"capacity 2^32", [] { return New<NSMutableDictionary>(int64_t{1} << 32); }, 0},
      {"capacity 2^40 + 3", [] { return New<NSMutableDictionary>((int64_t{1} << 40) + 3); }, 0},
      {"capacity INT64_MIN", [] { return New<NSMutableDictionary>(INT64_MIN); }, 0},
      {"CreateWithDictionary", [&] { return NSMutableDictionary::CreateWithDictionary(d); }, 2},
      {"CreateWithFile", [&] { return NSMutableDictionary::CreateWithFile(Str(path.c_str())); }, 2},
      {"CreateWithURL", [&] { return NSMutableDictionary::CreateWithURL(FileURL(path)); }, 2},
      {"CreateWithObject", [&] { return NSMutableDictionary::CreateWithObject(k1->Operator_Convert(), v1->Operator_Convert()); }, 1},
      {"dictionary, copying items", [&] { return New<NSMutableDictionary>(d, true); }, 2},
      {"dictionary, sharing items", [&] { return New<NSMutableDictionary>(d, false); }, 2},
      {"key and value", [&] { return New<NSMutableDictionary>(Ref<NSObject>(k1), Ref<NSObject>(v1)); }, 1},
      {"URL", [&] { return New<NSMutableDictionary>(FileURL(path)); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the try block so that the result is still there for the checks after it.
    Ref<NSMutableDictionary> m;
    try {
      objc::RunCatchingObjC([&] { m = c.make(); });
    } catch (const ObjCException& e) {
      // A failing case is recorded and the loop moves on, so one bad constructor does not hide the
      // results of the others.
      ADD_FAILURE() << e.Message();
      continue;
    }
    ASSERT_TRUE(m);
    ASSERT_TRUE(IsKindOf(m->Operator_Convert(), "NSMutableDictionary"));
    EXPECT_EQ(m->Count(), c.count);
    // Each new dictionary must also accept changes: one made with 2 entries goes to 3 here and
    // back to 2 after the removal.
    m->SetValue(Str("added"), v2->Operator_Convert());
    EXPECT_EQ(m->Count(), c.count + 1);
    // The key is a second string object with the same text, so removal goes by equality too.
    m->Remove(CFString(String("added")).get());
    EXPECT_EQ(m->Count(), c.count);
  }
}

TEST_F(NSMutableDictionaryTest, NilAndUnreadableArguments) {
  // A Nil dictionary or URL makes these two factories answer Nil, so the result has to be tested
  // before use.
  EXPECT_FALSE(NSMutableDictionary::CreateWithDictionary(Nil));
  EXPECT_FALSE(NSMutableDictionary::CreateWithURL(Nil));
  EXPECT_EQ(NilMessage([] { NSMutableDictionary::CreateWithFile(Nil); }), "");
  // An unreadable file also makes the factories answer Nil.
  EXPECT_FALSE(NSMutableDictionary::CreateWithFile(Str((TestFolder() / "missing.plist").c_str())));
  EXPECT_FALSE(NSMutableDictionary::CreateWithURL(FileURL(TestFolder() / "missing.plist")));
  EXPECT_EQ(NilMessage([] { New<NSMutableDictionary>(Ref<NSDictionary>()); }), "");
  EXPECT_EQ(NilMessage([] { New<NSMutableDictionary>(Ref<NSDictionary>(), true); }), "");
  EXPECT_EQ(NilMessage([] { New<NSMutableDictionary>(Ref<NSURL>()); }), "");

  // A constructor has no way to answer Nil for the same missing file. It gives a wrapper whose
  // pointer is null, so callers must test Operator_Convert instead.
  Ref<NSMutableDictionary> missing = New<NSMutableDictionary>(FileURL(TestFolder() / "missing.plist"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->Operator_Convert(), nullptr);
  EXPECT_FALSE(missing == Nil);
}

TEST_F(NSMutableDictionaryTest, CopyItems) {
  // The value must be a string whose copy is a new object. With one that is its own copy, copying
  // and sharing could not be told apart.
  Ref<NSString> mutableValue = FreshStr("value");
  Ref<NSDictionary> source = New<NSDictionary>(Ref<NSObject>(k1), Ref<NSObject>(mutableValue));
  // With true the entry holds a copy, so the pointer differs. With false, below, it holds the very
  // object passed in.
  EXPECT_NE(ValueOf(New<NSMutableDictionary>(source, true), "k1"), mutableValue->Operator_Convert());
  EXPECT_EQ(ValueOf(New<NSMutableDictionary>(source, false), "k1"), mutableValue->Operator_Convert());
}

TEST_F(NSMutableDictionaryTest, ChangingEntries) {
  Ref<NSMutableDictionary> m = New<NSMutableDictionary>(d);
  // A Nil argument leaves the contents alone, or raises with the member's name.
  m->Remove(Ref<NSArray>());
  // Nil does not mean "replace with nothing": both entries stay. An empty dictionary, further
  // down, does clear them.
  m->Replace(Nil);
  EXPECT_EQ(m->Count(), 2u);
  EXPECT_EQ(NilMessage([&] { m->AddEntries(Nil); }), "Foundation.NSMutableDictionary.AddEntries: d cannot be nil.");
  // The operator reports under the name AddEntries, so both spellings give the caller the same
  // message.
  EXPECT_EQ(NilMessage([&] { m + Ref<NSDictionary>(); }), "Foundation.NSMutableDictionary.AddEntries: d cannot be nil.");
  EXPECT_EQ(m->Count(), 2u);

  // A key that is not there is skipped without complaint: only k1 goes, and the count drops from 2
  // to 1.
  m->Remove(New<NSArray>(k1, Str("absent")));
  EXPECT_EQ(m->Count(), 1u);
  EXPECT_EQ(ValueOf(m, "k1"), nullptr);
  m->Replace(New<NSDictionary>());
  EXPECT_EQ(m->Count(), 0u);
  m->Replace(d);
  EXPECT_EQ(m->Count(), 2u);
  m->Clear();
  EXPECT_EQ(m->Count(), 0u);
  // Emptying a dictionary that is already empty is allowed, with either member.
  m->Clear();
  m->RemoveAll();
  EXPECT_EQ(m->Count(), 0u);
  // Filled again first, so that RemoveAll has entries to remove this time.
  m->Replace(d);
  m->RemoveAll();
  EXPECT_EQ(m->Count(), 0u);
}

TEST_F(NSMutableDictionaryTest, AddingChangesTheLeftSide) {
  // Starts as k1 to "old". Merging d overwrites k1 and adds k2, which makes 2 entries and not 3.
  Ref<NSMutableDictionary> a = New<NSMutableDictionary>(Ref<NSObject>(k1), Ref<NSObject>(Str("old")));
  Ref<NSDictionary> sum = a + d;
  // The result is the left operand itself, not a new dictionary, so whoever holds a sees the
  // merged entries.
  EXPECT_EQ(sum.get(), a.get());
  EXPECT_EQ(a->Count(), 2u);
  EXPECT_EQ(TextOf(a, "k1"), "v1");  // the right side's value wins
  EXPECT_EQ(TextOf(a, "k2"), "v2");
  // The right side is only read.
  EXPECT_EQ(d->Count(), 2u);
  EXPECT_EQ(a->Operator_Add(New<NSDictionary>()).get(), a.get());
}

TEST_F(NSMutableDictionaryTest, ValueAssignments) {
  Ref<NSMutableDictionary> m = New<NSMutableDictionary>(20);
  // An immutable key, which "copy" would give back itself.
  Ref<NSString> key = Str("text key");
  m->SetValue(key, v1->Operator_Convert());
  EXPECT_EQ(ValueOf(m, "text key"), v1->Operator_Convert());
  // Index 0 is the only key, since one entry has been stored so far.
  id stored = m->AllKeys()->Value(0);
  // The stored key is a different object from the one passed in, although a plain copy would have
  // been the same object.
  EXPECT_NE(stored, key->Operator_Convert());
  // Equal text finds the existing entry, so the value is replaced and the count stays at 1.
  m->SetValue(Str("text key"), v2->Operator_Convert());
  EXPECT_EQ(m->Count(), 1u);
  EXPECT_EQ(ValueOf(m, "text key"), v2->Operator_Convert());

  m->SetValue(Blank<NSString>(), v1->Operator_Convert());
  EXPECT_EQ(ValueOf(m, ""), v1->Operator_Convert());
  EXPECT_EQ(NilMessage([&] { m->SetValue(Ref<NSString>(), v1->Operator_Convert()); }), "");

  // This overload takes the key as a raw id.
  m->SetValue(k2->Operator_Convert(), v2->Operator_Convert());
  EXPECT_EQ(m->Value(k2->Operator_Convert()), v2->Operator_Convert());
  // The three entries are the text key, the blank key and k2.
  EXPECT_EQ(m->Count(), 3u);
  m->Remove(k2->Operator_Convert());
  EXPECT_EQ(m->Count(), 2u);
}

TEST_F(NSMutableDictionaryTest, NilReceiverRaises) {
  Ref<NSMutableDictionary> none;
  EXPECT_THROW(none->Clear(), NilObjectException);
  // A valid right side does not help: the left one is what gets changed, so it must exist.
  EXPECT_THROW(none + d, NilObjectException);
}

}  // namespace
}  // namespace collections_test
