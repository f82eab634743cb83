// The error wrapper against real GNUstep errors.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ServicesSupport.h"
#include "foundation/NSArray.h"
#include "foundation/NSDictionary.h"
#include "foundation/NSError.h"
#include "platform/core/Exceptions.h"

namespace services_test {
namespace {

// Builds real errors through the wrapper, reads them back through its getters and compares the raw
// handles where identity or ownership matters. A domain, a code and an optional dictionary go in
// through New or NSError::Create, and the getters have to hand the same values out again. The key
// constants play two parts: they are the dictionary keys in the detail tests, and they are tested
// themselves against the exported symbols. No state is shared between the tests, so they can run
// in any order.
TEST(NSErrorMaking, DomainAndCodeThroughBothWays) {
  // The codes lie on both sides of the 32-bit range. 0x1234567890 is one that a cut to 32 bits
  // would turn into 0x34567890, and the two int64_t limits catch a lost sign or top bit.
  const std::vector<int64_t> codes = {-42, 0, 0x1234567890, std::numeric_limits<int64_t>::min(),
                                      std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()};
  for (int64_t code : codes) {
    SCOPED_TRACE(code);
    Ref<NSError> made = New<NSError>(String("com.quorv.test"), code, Ref<NSDictionary>());
    Ref<NSError> created = NSError::Create("com.quorv.test", code, Nil);
    ASSERT_TRUE(created);
    // Both ways of making an error run through the same checks, so a difference between
    // constructor and Create shows up here.
    for (const Ref<NSError>& error : {made, created}) {
      EXPECT_EQ(Text(error->Domain()), "com.quorv.test");
      EXPECT_EQ(error->Code(), code);
      // With no dictionary the description falls back to the domain, a space and the decimal code:
      // -42 gives "com.quorv.test -42".
      EXPECT_EQ(Text(error->LocalizedDescription()), "com.quorv.test " + std::to_string(code));
      // A copy keeps the whole code too.
      Ref<NSError> copy = New<NSError>(objc::Send<id>(error->Operator_Convert(), "copy"), true);
      // The wrapper was made with true because "copy" already returns an owned reference; with
      // false it would take a second one and the copy would leak.
      EXPECT_EQ(copy->Code(), code);
    }
  }
  // Codes that fit GNUstep's own field stay plain errors.
  EXPECT_STREQ(objc::ClassName(NSError::Create("d", -42, Nil)->ClassObjectID()), "NSError");
}

TEST(NSErrorMaking, AdoptedAndRetained) {
  Ref<NSError> made = New<NSError>(String("d"), 1, Ref<NSDictionary>());
  // The only reference is the wrapper's own, so the constructor must not retain what it has just
  // allocated.
  EXPECT_EQ(RetainCount(made->Operator_Convert()), 1u);
  Ref<NSError> created = NSError::Create("d", 1, Nil);
  // The count is read and not assumed, since an object from Create may have other holders; only
  // the difference below is tested.
  const auto count = RetainCount(created->Operator_Convert());
  // Passing false makes the new wrapper take a reference of its own, which raises the count by
  // exactly one.
  Ref<NSError> again = New<NSError>(created->Operator_Convert(), false);
  EXPECT_EQ(RetainCount(created->Operator_Convert()), count + 1);
}

TEST(NSErrorDetails, TypedGetters) {
  Ref<NSArray> options = New<NSArray>(Str("Retry"), Str("Cancel"));
  // GNUstep's key texts are not always their names: the exported ones, and
  // the text of the help-anchor key, which GNUstep does not export.
  std::vector<Ref<NSObject>> keys = {NSError::NSLocalizedDescriptionKey(), NSError::NSLocalizedFailureReasonErrorKey(),
                                     NSError::NSLocalizedRecoverySuggestionErrorKey(),
                                     NSError::NSLocalizedRecoveryOptionsErrorKey(), Str("NSHelpAnchorErrorKey")};
  // Keys and values pair up by position, so the order here must follow the list above: the array
  // of options is fourth and "anchor" is fifth.
  std::vector<Ref<NSObject>> values = {Str("It failed."), Str("No reason."), Str("Try later."), options,
                                       Str("anchor")};
  Ref<NSDictionary> info = New<NSDictionary>(New<NSArray>(keys), New<NSArray>(values));
  Ref<NSError> error = NSError::Create("d", 7, info);
  EXPECT_EQ(Text(error->LocalizedDescription()), "It failed.");
  EXPECT_EQ(Text(error->LocalizedFailureReason()), "No reason.");
  EXPECT_EQ(Text(error->LocalizedRecoverySuggestion()), "Try later.");
  EXPECT_EQ(Text(error->HelpAnchor()), "anchor");
  ASSERT_TRUE(error->LocalizedRecoveryOptions());
  EXPECT_EQ(error->LocalizedRecoveryOptions()->Count(), 2);
  ASSERT_TRUE(error->UserInfo());
  EXPECT_EQ(error->UserInfo()->Count(), 5u);
  // None of the five keys is the recovery attempter's, so the getter finds nothing and answers a
  // null id.
  EXPECT_EQ(error->RecoveryAttempter(), nullptr);

  Ref<NSError> plain = NSError::Create("d", 7, Nil);
  // Without a dictionary the object getters answer Nil and the text getters answer empty text;
  // none of them throws.
  EXPECT_FALSE(plain->UserInfo());
  EXPECT_FALSE(plain->LocalizedRecoveryOptions());
  EXPECT_EQ(Text(plain->HelpAnchor()), "");
  EXPECT_EQ(Text(plain->LocalizedFailureReason()), "");

  // Values of the wrong class are handed on by GNUstep unchecked.
  Ref<NSObject> number = New<NSObject>(objc::Send<id>(ClassNamed("NSNumber"), "numberWithInt:", 3), false);
  // One NSNumber stands under all five keys, so each getter meets an object that is neither a
  // string nor an array.
  std::vector<Ref<NSObject>> wrong(values.size(), number);
  Ref<NSError> odd = NSError::Create("d", 7, New<NSDictionary>(New<NSArray>(keys), New<NSArray>(wrong)));
  // The wrapper has to check the class itself: a wrong value reads as if the key were absent, Nil
  // for the list and empty for text.
  EXPECT_FALSE(odd->LocalizedRecoveryOptions());
  EXPECT_EQ(Text(odd->LocalizedFailureReason()), "");
  EXPECT_EQ(Text(odd->LocalizedRecoverySuggestion()), "");
  EXPECT_EQ(Text(odd->HelpAnchor()), "");
  Ref<NSError> worded = NSError::Create(
      "d", 7, New<NSDictionary>(Ref<NSObject>(NSError::NSLocalizedRecoveryOptionsErrorKey()), Ref<NSObject>(Str("Retry"))));
  EXPECT_FALSE(worded->LocalizedRecoveryOptions());  // a string is no list of options

  Ref<NSObject> attempter = Str("attempter");
  Ref<NSError> keyed = NSError::Create("d", 7, New<NSDictionary>(Ref<NSObject>(NSError::NSRecoveryAttempterErrorKey()), attempter));
  // The attempter comes back as the bare object, so the comparison is by pointer and not by
  // wrapper.
  EXPECT_EQ(keyed->RecoveryAttempter(), attempter->Operator_Convert());
}

// Two kinds of nothing are kept apart: a wrapper that holds nil answers zeros, empty text and Nil,
// while a Nil reference throws as soon as it is used.
TEST(NSErrorDetails, WrapperAroundNil) {
  Ref<NSError> none = Blank<NSError>();
  EXPECT_EQ(none->Code(), 0);
  EXPECT_EQ(none->RecoveryAttempter(), nullptr);
  EXPECT_EQ(Text(none->Domain()), "");
  EXPECT_FALSE(none->UserInfo());
  EXPECT_FALSE(none->LocalizedRecoveryOptions());
  Ref<NSError> nil;
  EXPECT_THROW(nil->Code(), NilObjectException);
}

TEST(NSErrorConstants, LoadedAnewAtEveryCall) {
  // Pairs the exported symbol's name with the function that must load the same constant.
  struct Row {
    const char* symbol;
    std::function<Ref<NSString>()> load;
  };
  const std::vector<Row> exported = {
      {"NSFilePathErrorKey", NSError::NSFilePathErrorKey},
      {"NSLocalizedDescriptionKey", NSError::NSLocalizedDescriptionKey},
      {"NSLocalizedFailureReasonErrorKey", NSError::NSLocalizedFailureReasonErrorKey},
      {"NSLocalizedRecoveryOptionsErrorKey", NSError::NSLocalizedRecoveryOptionsErrorKey},
      {"NSLocalizedRecoverySuggestionErrorKey", NSError::NSLocalizedRecoverySuggestionErrorKey},
      {"NSOSStatusErrorDomain", NSError::NSOSStatusErrorDomain},
      {"NSPOSIXErrorDomain", NSError::NSPOSIXErrorDomain},
      {"NSRecoveryAttempterErrorKey", NSError::NSRecoveryAttempterErrorKey},
      {"NSStringEncodingErrorKey", NSError::NSStringEncodingErrorKey},
      {"NSUnderlyingErrorKey", NSError::NSUnderlyingErrorKey},
      {"NSURLErrorFailingURLErrorKey", NSError::NSURLErrorFailingURLErrorKey},
      {"NSURLErrorFailingURLStringErrorKey", NSError::NSURLErrorFailingURLStringErrorKey},
      {"NSURLErrorKey", NSError::NSURLErrorKey},
  };
  for (const Row& row : exported) {
    SCOPED_TRACE(row.symbol);
    // dlsym gives the address of the variable, not the string in it, which is why the comparison
    // below dereferences it once.
    void* symbol = ::dlsym(RTLD_DEFAULT, row.symbol);
    // Must stop the test here, because a missing symbol would make that dereference read through
    // null.
    ASSERT_NE(symbol, nullptr);
    Ref<NSString> a = row.load(), b = row.load();
    ASSERT_NE(a->Operator_Convert(), nullptr);
    EXPECT_EQ(a->Operator_Convert(), *static_cast<id*>(symbol));  // what the symbol holds
    // Two calls make two wrappers, yet both hold the one string object that the library exports.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->Operator_Convert(), b->Operator_Convert());
  }
  EXPECT_EQ(Text(NSError::NSPOSIXErrorDomain()), "NSPOSIXErrorDomain");
  // Not exported by GNUstep: wrappers around nil, not Nil.
  for (const auto& missing :
       {NSError::NSHelpAnchorErrorKey, NSError::NSMachErrorDomain, NSError::NSURLErrorFailingURLPeerTrustErrorKey}) {
    Ref<NSString> s = missing(), again = missing();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Operator_Convert(), nullptr);
    EXPECT_NE(s.get(), again.get());
  }
}

}  // namespace
}  // namespace services_test
