// The index-set wrappers against real GNUstep index sets.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSIndexSet.h"
#include "foundation/NSMutableIndexSet.h"
#include "platform/core/Exceptions.h"

namespace collections_test {
namespace {

// Builds index sets through both wrapper classes, changes or compares them and reads the members
// back as an ascending vector. Of fills a mutable set from a list, and Indexes turns a set into
// that vector by asking Contains for 0 to 63. A member of 64 or more would therefore go unseen, so
// the tests that use Indexes keep their numbers below that. Each test makes its own sets.
std::vector<int64_t> Indexes(const Ref<NSIndexSet>& set) {
  std::vector<int64_t> out;
  for (uint64_t i = 0; i < 64; ++i)
    if (set->Contains(i)) out.push_back(static_cast<int64_t>(i));
  return out;
}

// Adds the indexes one at a time to an empty set, so neither their order nor a repeated number
// changes the result.
Ref<NSMutableIndexSet> Of(std::initializer_list<uint64_t> indexes) {
  Ref<NSMutableIndexSet> set = New<NSMutableIndexSet>();
  for (uint64_t i : indexes) set->Add(i);
  return set;
}

TEST(NSIndexSetTest, ConstructorsOfBothClasses) {
  // The maker takes the class as a flag, so one row covers the same constructor of both classes.
  struct Case {
    const char* name;
    std::function<Ref<NSIndexSet>(bool mutableSet)> make;
    std::vector<int64_t> indexes;
  };
  // The stated return type is needed: the two branches make different wrapper types, and both
  // convert to the base reference.
  auto make = [](bool mutableSet, auto... args) -> Ref<NSIndexSet> {
    if (mutableSet) return New<NSMutableIndexSet>(args...);
    return New<NSIndexSet>(args...);
  };
  // A range is a start and a length, so {3, 4} means 3, 4, 5 and 6. Nil and a wrapper around nil
  // both have to give an empty set.
  const std::vector<Case> cases = {
      {"none", [&](bool m) { return make(m); }, {}},
      {"range", [&](bool m) { return make(m, NSRange{3, 4}); }, {3, 4, 5, 6}},
      {"index", [&](bool m) { return make(m, uint64_t{9}); }, {9}},
      {"set", [&](bool m) { return make(m, Ref<NSIndexSet>(Of({1, 5}))); }, {1, 5}},
      {"Nil", [&](bool m) { return make(m, Ref<NSIndexSet>()); }, {}},
      {"around nil", [&](bool m) { return make(m, Blank<NSIndexSet>()); }, {}},
  };
  for (bool mutableSet : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mutableSet ? " (mutable)" : ""));
      Ref<NSIndexSet> set = c.make(mutableSet);
      // Even a set made from nothing must have a real native object behind it.
      ASSERT_NE(set->Operator_Convert(), nullptr);
      // Compared with the flag, so an immutable wrapper that holds a mutable set fails as well.
      EXPECT_EQ(IsKindOf(set->Operator_Convert(), "NSMutableIndexSet"), mutableSet);
      EXPECT_EQ(Indexes(set), c.indexes);
      EXPECT_EQ(set->Count(), static_cast<int64_t>(c.indexes.size()));
      if (mutableSet) {
        // The maker returned the base type, so the cast is needed to reach Add. No row contains
        // 40, so finding it proves the change.
        Ref<NSMutableIndexSet> m = Cast<NSMutableIndexSet>(set);
        m->Add(uint64_t{40});
        EXPECT_TRUE(m->Contains(uint64_t{40}));
      }
    }
  }
}

TEST(NSIndexSetTest, NilAndSetsAroundNilCountAsEmpty) {
  Ref<NSMutableIndexSet> set = Of({2, 3});
  // GNUstep crashes on nil in these messages.
  for (const Ref<NSIndexSet>& none : {Ref<NSIndexSet>(), Blank<NSIndexSet>()}) {
    set->Add(none);
    set->Remove(none);
    EXPECT_EQ(Indexes(set), (std::vector<int64_t>{2, 3}));
    // The empty set is a subset of every set, so the answer is true and not false.
    EXPECT_TRUE(set->Contains(none));
    EXPECT_EQ(set->Operator_Compare(none), 1);
    EXPECT_EQ(New<NSIndexSet>()->Operator_Compare(none), 0);
  }
  EXPECT_FALSE(set == Nil);
  // Comparing with Nil asks whether the set is empty, so an existing wrapper can equal Nil.
  EXPECT_TRUE(New<NSIndexSet>() == Nil);
  EXPECT_TRUE(New<NSMutableIndexSet>() == Nil);
  EXPECT_TRUE(Ref<NSIndexSet>() == Nil);
}

TEST(NSIndexSetTest, ComparisonIsByContent) {
  Ref<NSIndexSet> a = New<NSIndexSet>(NSRange{1, 2});
  Ref<NSMutableIndexSet> b = Of({1, 2});
  Ref<NSMutableIndexSet> c = Of({1, 3});
  // The native objects differ, so the equalities below can't come from comparing pointers.
  EXPECT_NE(a->Operator_Convert(), b->Operator_Convert());
  EXPECT_EQ(a->Operator_Compare(b), 0);
  EXPECT_EQ(b->Operator_Compare(a), 0);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == a);
  // The answer is 1 in both directions: it says only that the sets differ and gives no order to
  // sort by.
  EXPECT_EQ(a->Operator_Compare(c), 1);
  EXPECT_EQ(c->Operator_Compare(a), 1);
  EXPECT_FALSE(b == c);
  EXPECT_FALSE(c == b);
}

TEST(NSIndexSetTest, Queries) {
  Ref<NSMutableIndexSet> set = Of({2, 3, 4, 10});
  EXPECT_TRUE(set->Contains(NSRange{2, 3}));
  // {2, 4} also needs 5, which falls in the gap between 4 and 10.
  EXPECT_FALSE(set->Contains(NSRange{2, 4}));
  EXPECT_TRUE(set->Contains(Ref<NSIndexSet>(Of({3, 10}))));
  EXPECT_FALSE(set->Contains(Ref<NSIndexSet>(Of({3, 11}))));
  EXPECT_EQ(set->Count(NSRange{0, 5}), 3);
  // {8, 3} ends on 10 and touches the set; {5, 5} covers 5 to 9 and misses it.
  EXPECT_TRUE(set->intersects(NSRange{8, 3}));
  EXPECT_FALSE(set->intersects(NSRange{5, 5}));
  EXPECT_EQ(set->FirstIndex(), 2);
  EXPECT_EQ(set->LastIndex(), 10);
  Ref<NSIndexSet> empty = New<NSIndexSet>();
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_FALSE(empty->Contains(uint64_t{0}));
  // An empty set has no first or last index; the not-found value is the largest int64_t, so
  // callers must not use it as an index.
  EXPECT_EQ(empty->FirstIndex(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(empty->LastIndex(), std::numeric_limits<int64_t>::max());
}

TEST(NSIndexSetTest, ChangingAMutableSet) {
  Ref<NSMutableIndexSet> set = New<NSMutableIndexSet>();
  set->Add(NSRange{5, 3});
  set->Add(Ref<NSIndexSet>(Of({20, 21})));
  set->Add(uint64_t{1});
  EXPECT_EQ(Indexes(set), (std::vector<int64_t>{1, 5, 6, 7, 20, 21}));
  set->Remove(NSRange{6, 1});
  // 30 is not in the set, and removing it is no error.
  set->Remove(Ref<NSIndexSet>(Of({21, 30})));
  set->Remove(uint64_t{1});
  EXPECT_EQ(Indexes(set), (std::vector<int64_t>{5, 7, 20}));
  // Everything from 7 upwards moves by 3, so 7 becomes 10 and 20 becomes 23, while 5 lies below
  // the start and stays.
  set->Shift(7, 3);
  EXPECT_EQ(Indexes(set), (std::vector<int64_t>{5, 10, 23}));
  // A negative shift moves down: 10 becomes 6 and 23 becomes 19. Nothing lay in 6 to 9, so no
  // member is run over.
  set->Shift(10, -4);
  EXPECT_EQ(Indexes(set), (std::vector<int64_t>{5, 6, 19}));
  set->RemoveAll();
  EXPECT_EQ(set->Count(), 0);
}

TEST(NSIndexSetTest, NilReceiverRaises) {
  Ref<NSMutableIndexSet> none;
  EXPECT_THROW(none->Count(), NilObjectException);
  EXPECT_THROW(none->Add(uint64_t{1}), NilObjectException);
}

}  // namespace
}  // namespace collections_test
