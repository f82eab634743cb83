// The array wrapper against real GNUstep arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSArray.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Runtime.h"

namespace collections_test {
namespace {

using objc::NSNotFound;

// Shares one three-element array and one empty array among the tests. The members depend on their
// order: the strings come first, then the arrays built from them, then the bare pointers. Those
// pointers are for identity checks and stay valid as long as a, b and c hold their objects.
class NSArrayTest : public ::testing::Test {
 protected:
  Ref<NSString> a = Str("a"), b = Str("b"), c = Str("c");
  Ref<NSArray> abc = New<NSArray>(a, b, c);
  Ref<NSArray> empty = New<NSArray>(std::vector<Ref<NSObject>>{});
  id pa = a->Operator_Convert(), pb = b->Operator_Convert(), pc = c->Operator_Convert();
};

TEST_F(NSArrayTest, Constructors) {
  const Ref<NSArray> none;
  struct Case {
    const char* name;
    std::function<Ref<NSArray>()> make;
    std::vector<id> elements;
  };
  // Each construction is wrapped in a function so that it runs in the loop below, under the trace
  // that names its case.
  const std::vector<Case> cases = {
      {"Nil array", [&] { return New<NSArray>(none); }, {}},
      {"Nil array, copy items", [&] { return New<NSArray>(none, true); }, {}},
      {"array", [&] { return New<NSArray>(abc); }, {pa, pb, pc}},
      {"array, copy items off", [&] { return New<NSArray>(abc, false); }, {pa, pb, pc}},
      {"list", [&] { return New<NSArray>(std::vector<Ref<NSObject>>{c, a}); }, {pc, pa}},
      {"empty list", [&] { return New<NSArray>(std::vector<Ref<NSObject>>{}); }, {}},
      {"one by one", [&] { return New<NSArray>(b, b); }, {pb, pb}},
      {"no arguments", [&] { return New<NSArray>(); }, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Ref<NSArray> array = t.make();
    // Even a Nil source must yield a real, empty array object, unlike the missing file in
    // WriteAndReadBackThroughAURL, which yields a wrapper around nil.
    ASSERT_NE(array->Operator_Convert(), nullptr);
    EXPECT_TRUE(IsKindOf(array->Operator_Convert(), "NSArray"));
    // Compares pointers, so this checks order and identity: the array must hold the very objects
    // passed in, not equal ones.
    EXPECT_EQ(Elements(array), t.elements);
  }
}

TEST_F(NSArrayTest, CopyItemsFlagReachesCocoa) {
  Ref<NSString> mutableText = FreshStr("m");  // a mutable string copies to a new object
  Ref<NSArray> source = New<NSArray>(mutableText);
  // Without the flag the array holds the same object, so the pointers match.
  EXPECT_EQ(New<NSArray>(source, false)->Value(0), mutableText->Operator_Convert());
  Ref<NSArray> copies = New<NSArray>(source, true);
  EXPECT_NE(copies->Value(0), mutableText->Operator_Convert());
  // The copy is another object with the same text. The false flag is the one used here for
  // pointers the caller does not own.
  EXPECT_EQ(Text(New<NSString>(copies->Value(0), false)), "m");
}

// A Nil inside a list is refused with an empty message, while a Nil URL is refused with a message
// that names the argument. A Nil array as source is accepted, as Constructors shows.
TEST_F(NSArrayTest, ConstructorRefusals) {
  try {
    New<NSArray>(std::vector<Ref<NSObject>>{a, Ref<NSObject>(), c});
    FAIL() << "a Nil element was accepted";
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "");
  }
  try {
    // The typed Ref selects the URL constructor; with a Ref<NSArray> the same null would give an
    // empty array.
    New<NSArray>(Ref<NSURL>());
    FAIL() << "a Nil URL was accepted";
  } catch (const NilObjectException& e) {
    EXPECT_EQ(e.Message(), "NSArray.Constructor: NSURL argument cannot be nil.");
  }
}

TEST_F(NSArrayTest, WriteAndReadBackThroughAURL) {
  const auto path = TestFolder() / "array.plist";
  EXPECT_TRUE(abc->Write(FileURL(path), true));
  Ref<NSArray> back = New<NSArray>(FileURL(path));
  EXPECT_EQ(back->Count(), 3);
  // Compared by content, since the strings read from the file are not the objects that were
  // written.
  EXPECT_TRUE(back->IsEqual(abc));

  // Writing to a Nil URL reports failure through the result, whereas constructing from one raises.
  EXPECT_FALSE(abc->Write(Ref<NSURL>(), false));

  // No array property list there: a wrapper around nil, not Nil.
  Ref<NSArray> missing = New<NSArray>(FileURL(TestFolder() / "missing.plist"));
  EXPECT_FALSE(missing == Nil);
  EXPECT_EQ(missing->Operator_Convert(), nullptr);
  EXPECT_EQ(missing->Count(), 0);
}

// Valid indexes run from 0 to Count() - 1, so for three elements 3 is the first one refused. For
// the empty array even 0 is out of bounds.
TEST_F(NSArrayTest, ValueBounds) {
  struct Case {
    const char* name;
    Ref<NSArray> array;
    int64_t index;
  };
  for (const Case& t : {Case{"-1", abc, -1}, Case{"Count", abc, 3}, Case{"empty, 0", empty, 0},
                        Case{"far beyond", abc, INT64_MAX}}) {
    SCOPED_TRACE(t.name);
    try {
      t.array->Value(t.index);
      FAIL() << "no OutOfBoundsException";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.Message(), "");
    }
  }
  EXPECT_EQ(abc->Value(0), pa);
  EXPECT_EQ(abc->Value(abc->Count() - 1), abc->LastValue());
  // LastValue has no bounds failure: an empty array gives null where Value(0) raises.
  EXPECT_EQ(empty->LastValue(), nullptr);
}

TEST_F(NSArrayTest, Searches) {
  Ref<NSString> equalA = FreshStr("a");  // equal to a, not a itself
  Ref<NSString> z = Str("z");
  const Ref<NSObject> none;
  // Two kinds of nil are searched for: none is a Ref to no wrapper, while this is a real wrapper
  // whose object is nil. Both must come out as not found.
  const Ref<NSObject> nilWrapper = New<NSObject>(nullptr, false);
  // A range is a start and a length, so tail covers indexes 1 and 2 and leaves out a at index 0.
  const NSRange all{0, 3}, tail{1, 2};
  struct Case {
    const char* name;
    uint64_t got, want;
  };
  // A search in a range answers with the index in the whole array: b in tail is 1, not 0. IndexOf
  // compares by equality and IndexOfObjectIdentical by pointer, so equalA is found at 0 by the
  // first and not at all by the second.
  const Case cases[] = {
      {"IndexOf found", abc->IndexOf(c), 2},
      {"IndexOf equal object", abc->IndexOf(equalA), 0},
      {"IndexOf absent", abc->IndexOf(z), NSNotFound},
      {"IndexOf Nil", abc->IndexOf(none), NSNotFound},
      {"IndexOf in range", abc->IndexOf(b, tail), 1},
      {"IndexOf outside range", abc->IndexOf(a, tail), NSNotFound},
      {"Identical found", abc->IndexOfObjectIdentical(b), 1},
      {"Identical of an equal object", abc->IndexOfObjectIdentical(equalA), NSNotFound},
      {"Identical Nil", abc->IndexOfObjectIdentical(none), NSNotFound},
      {"Identical in range", abc->IndexOfObjectIdentical(c, all), 2},
      {"Identical outside range", abc->IndexOfObjectIdentical(a, tail), NSNotFound},
      // Cocoa holds no nil: not found, in any range, however the nil comes.
      {"IndexOf Nil in range", abc->IndexOf(none, tail), NSNotFound},
      {"IndexOf nil wrapper in range", abc->IndexOf(nilWrapper, all), NSNotFound},
      {"IndexOf nil wrapper", abc->IndexOf(nilWrapper), NSNotFound},
      {"IndexOf Nil in an empty range", abc->IndexOf(none, NSRange{3, 0}), NSNotFound},
      {"Identical Nil in range", abc->IndexOfObjectIdentical(none, tail), NSNotFound},
      {"Identical nil wrapper in range", abc->IndexOfObjectIdentical(nilWrapper, all), NSNotFound},
  };
  for (const Case& t : cases) EXPECT_EQ(t.got, t.want) << t.name;
  EXPECT_EQ(NSNotFound, 0x7fffffffffffffffULL);  // GNUstep's own value, passed on unchanged

  // Membership goes by equality as well, so a different object with the same text counts as
  // contained.
  EXPECT_TRUE(abc->ContainsObject(equalA));
  EXPECT_FALSE(abc->ContainsObject(z));
  EXPECT_FALSE(abc->ContainsObject(none));
}

TEST_F(NSArrayTest, DerivedArrays) {
  EXPECT_EQ(Elements(abc->ArrayByAddingObject(a)), (std::vector<id>{pa, pb, pc, pa}));
  EXPECT_EQ(Elements(abc->ArrayByAddingObjectsFromArray(New<NSArray>(c))),
            (std::vector<id>{pa, pb, pc, pc}));
  // Adding a Nil array adds nothing, yet the result is still a real array. Adding a Nil object is
  // refused, as CocoaRefusalsPassThrough shows.
  Ref<NSArray> same = abc->ArrayByAddingObjectsFromArray(Ref<NSArray>());
  EXPECT_TRUE(same->IsEqual(abc));
  EXPECT_NE(same->Operator_Convert(), nullptr);

  EXPECT_EQ(Elements(abc->Subarray(NSRange{1, 2})), (std::vector<id>{pb, pc}));
  // A start equal to the count is allowed when the length is 0, and gives an empty array.
  EXPECT_EQ(Elements(abc->Subarray(NSRange{3, 0})), std::vector<id>{});
  EXPECT_EQ(Elements(abc->Values({2, 0})), (std::vector<id>{pa, pc}));  // index order
  EXPECT_EQ(abc->Values({})->Count(), 0);
}

TEST_F(NSArrayTest, EqualityAndJoin) {
  // Equality goes by content: the first element is a different object with the same text.
  EXPECT_TRUE(abc->IsEqual(New<NSArray>(FreshStr("a"), b, c)));
  EXPECT_FALSE(abc->IsEqual(New<NSArray>(a, b)));
  // Only the empty array equals Nil; the next line checks that an array with elements does not.
  EXPECT_TRUE(empty->IsEqual(Ref<NSArray>()));  // Nil counts as an empty array
  EXPECT_FALSE(abc->IsEqual(Ref<NSArray>()));

  EXPECT_EQ(Text(abc->Join(Str(", "))), "a, b, c");
  // A Nil separator joins the elements with nothing between them, as an empty string would.
  EXPECT_EQ(Text(abc->Join(Ref<NSString>())), "abc");
  EXPECT_EQ(Text(empty->Join(Str("-"))), "");
}

// Cocoa's refusals reach the caller as Objective-C exceptions, unchanged.
TEST_F(NSArrayTest, CocoaRefusalsPassThrough) {
  // The array has three elements, so {2, 5} ends at 7 and {0, 4} at 4, both past the end. With {1,
  // UINT64_MAX} the sum of start and length wraps round to 0, so a plain comparison of that sum
  // with the count would let it through. In the last call index 3 equals the count.
  const std::function<void()> refused[] = {
      [&] { abc->ArrayByAddingObject(Ref<NSObject>()); },
      [&] { abc->Subarray(NSRange{2, 5}); },
      [&] { abc->Subarray(NSRange{1, UINT64_MAX}); },
      [&] { abc->IndexOf(a, NSRange{0, 4}); },
      [&] { abc->IndexOf(Ref<NSObject>(), NSRange{0, 4}); },  // the range is still checked for nil
      [&] { abc->IndexOf(Ref<NSObject>(), NSRange{1, UINT64_MAX}); },
      [&] { abc->Values({0, 3}); },
  };
  // RunCatchingObjC turns the Objective-C exception into a C++ ObjCException, which EXPECT_THROW
  // can match.
  for (const auto& call : refused) EXPECT_THROW(objc::RunCatchingObjC(call), ObjCException);
}

TEST_F(NSArrayTest, OwnershipOfResults) {
  // Copy adopts: GNUstep's copy of an immutable array is the array itself,
  // so the copy's wrapper adds exactly the one reference "copy" made.
  id array = abc->Operator_Convert();
  // Counts are compared with a starting value because the fixture's wrapper already holds a
  // reference.
  const auto before = RetainCount(array);
  Ref<NSArray> copy = abc->Copy();
  EXPECT_EQ(copy->Operator_Convert(), array);
  EXPECT_EQ(RetainCount(array), before + 1);
  // Dropping the copy must give back its one reference; a count still raised here would be a leak.
  copy.reset();
  EXPECT_EQ(RetainCount(array), before);

  // The list constructor's wrapper holds the only reference.
  Ref<NSArray> made = New<NSArray>(a, b);
  EXPECT_EQ(RetainCount(made->Operator_Convert()), 1u);

  // Getter results are retained: the wrapper's reference comes on top.
  Ref<NSArray> sub = abc->Subarray(NSRange{0, 2});
  id subArray = sub->Operator_Convert();
  // The test's own reference keeps the object alive after the wrapper is gone, so that its count
  // can still be read below.
  objc::Send<id>(subArray, "retain");
  const auto held = RetainCount(subArray);
  sub.reset();
  // The count falls by exactly one, the reference the wrapper held. The absolute number is not
  // checked, as an autorelease pool may hold references too.
  EXPECT_EQ(RetainCount(subArray), held - 1);
  // Balances the retain above.
  objc::Send(subArray, "release");
}

// A Ref that points to no wrapper raises on use. That differs from a wrapper around nil, whose
// Count is 0 in WriteAndReadBackThroughAURL.
TEST_F(NSArrayTest, NilReceiverRaises) {
  Ref<NSArray> none;
  EXPECT_THROW(none->Count(), NilObjectException);
  EXPECT_THROW(none->Value(0), NilObjectException);
  EXPECT_THROW(none->Copy(), NilObjectException);
}

// Seen as a property list, the array must still give the same object pointer, so code that takes
// an NSPropertyList works on the array itself.
TEST_F(NSArrayTest, PropertyListPointerIsTheObject) {
  NSPropertyList& list = *abc;
  EXPECT_EQ(list.Operator_Convert(), abc->Operator_Convert());
}

}  // namespace
}  // namespace collections_test
