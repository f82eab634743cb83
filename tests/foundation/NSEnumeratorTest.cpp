// The enumerator wrapper and range-for iteration over arrays.
#include <gtest/gtest.h>

#include <memory>
#include <ranges>
#include <vector>

#include "CollectionsSupport.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSEnumerator.h"
#include "platform/core/Exceptions.h"

namespace collections_test {
namespace {

class NSEnumeratorTest : public ::testing::Test {
 protected:
  Ref<NSString> a = Str("a"), b = Str("b"), c = Str("c");
  Ref<NSArray> abc = New<NSArray>(a, b, c);
  std::vector<id> forward{a->Operator_Convert(), b->Operator_Convert(), c->Operator_Convert()};
};

std::vector<id> Drain(const Ref<NSEnumerator>& e) {
  std::vector<id> out;
  while (id x = e->NextObject()) out.push_back(x);
  return out;
}

TEST_F(NSEnumeratorTest, ForwardAndReverseWalks) {
  std::vector<id> seen;
  for (id x : abc) seen.push_back(x);
  EXPECT_EQ(seen, forward);

  EXPECT_EQ(Drain(abc->Enumerator()), forward);
  EXPECT_EQ(Drain(abc->ReverseEnumerator()), (std::vector<id>{forward[2], forward[1], forward[0]}));

  seen.clear();
  for (id x : New<NSArray>(std::vector<Ref<NSObject>>{})) seen.push_back(x);
  EXPECT_TRUE(seen.empty());
}

TEST_F(NSEnumeratorTest, AllObjectsAnswersWhatIsLeft) {
  Ref<NSEnumerator> e = abc->Enumerator();
  EXPECT_EQ(e->NextObject(), forward[0]);
  Ref<NSArray> rest = e->AllObjects();
  ASSERT_TRUE(rest);
  EXPECT_EQ(Elements(rest), (std::vector<id>{forward[1], forward[2]}));
  // What NextObject took is gone for the next walk of the same enumerator.
  EXPECT_EQ(e->NextObject(), nullptr);
}

TEST_F(NSEnumeratorTest, EnumeratorAroundNil) {
  Ref<NSEnumerator> e = New<NSEnumerator>(nullptr, false);
  EXPECT_EQ(e->NextObject(), nullptr);
  EXPECT_TRUE(e->AllObjects() == Nil);  // tested: Nil, not a wrapper
  NSEnumerator::Iterator it(e, nullptr);
  EXPECT_TRUE(it == std::default_sentinel);
}

// A loop walks what the enumerator's NextObject answers, a subclass's too.
class EveryOtherEnumerator : public NSEnumerator {
 public:
  id NextObject() override {
    NSEnumerator::NextObject();
    return NSEnumerator::NextObject();
  }
};

TEST_F(NSEnumeratorTest, LoopsUseTheVirtualNextObject) {
  auto e = New<EveryOtherEnumerator>(abc->Enumerator()->Operator_Convert(), false);
  std::vector<id> seen;
  for (NSEnumerator::Iterator it(e, nullptr); !(it == std::default_sentinel); ++it) seen.push_back(*it);
  EXPECT_EQ(seen, std::vector<id>{forward[1]});
}

TEST_F(NSEnumeratorTest, NilReceiverRaises) {
  Ref<NSEnumerator> none;
  EXPECT_THROW(none->NextObject(), NilObjectException);
  EXPECT_THROW(none->AllObjects(), NilObjectException);
  Ref<NSArray> noArray;
  EXPECT_THROW(for (id x : noArray) (void)x, NilObjectException);
}

// The iterator holds the array and its enumerator: begun on a temporary, the
// walk goes on after the temporary is gone and lets go at its end.
TEST_F(NSEnumeratorTest, IteratorKeepsATemporaryArrayAlive) {
  std::weak_ptr<NSObject> watch;
  auto temporary = [&] {
    Ref<NSArray> copy = New<NSArray>(abc);
    watch = copy.shared();
    return copy;
  };
  auto it = begin(temporary());
  std::vector<id> seen;
  for (; !(it == std::default_sentinel); ++it) {
    EXPECT_FALSE(watch.expired());
    seen.push_back(*it);
  }
  EXPECT_EQ(seen, forward);
  EXPECT_TRUE(watch.expired());
}

TEST_F(NSEnumeratorTest, RangeForOverATemporaryResult) {
  Ref<NSDictionary> d = New<NSDictionary>(abc, abc);
  std::vector<id> seen;
  for (id key : d->AllKeys()) seen.push_back(key);
  EXPECT_EQ(seen.size(), 3u);
}

static_assert(std::ranges::input_range<Ref<NSArray>>);

}  // namespace
}  // namespace collections_test
