// The string wrapper's members over GNUstep: absent arguments, results of a
// wrapper around nil, ranges, characters and the locale-aware orderings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/NSArray.h"
#include "foundation/NSCharacterSet.h"
#include "foundation/NSLocale.h"
#include "foundation/NSString.h"
#include "platform/core/Exceptions.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/Runtime.h"

namespace {

using namespace Foundation;
using objc::Send;
using Encoding = NSString::NSStringEncoding;

// Checks the string wrapper against GNUstep by turning each answer into text. Text builds a
// wrapper from UTF-8, AroundNil one with no string inside, and Outcome runs a call and gives
// either its described result or a word for the exception it raised. That lets a single table hold
// members that return strings, ranges, arrays or orderings. The later tests compare values
// directly and cover path handling, normalisation, encodings, range checks and locale-aware
// ordering.
Ref<NSString> Text(const char* text) { return Convert<NSString>(String(text)); }
// Here the wrapper exists and the string does not, whereas in Ref<NSString>() the wrapper itself
// is missing. Members may treat the two differently, so the tests pass both.
Ref<NSString> AroundNil() { return New<NSString>(nullptr, false); }

// The factory name is looked up when the message is sent, so a misspelt one fails at run time, not
// when the file is compiled.
Ref<NSCharacterSet> CharacterSet(const char* factory) {
  return New<NSCharacterSet>(Send<id>(NSClassFromString("NSCharacterSet"), factory), false);
}

// The overloads are chosen by a member's return type. The quotes make an empty string visible in a
// table or a failure message.
std::string Describe(const Ref<NSString>& s) { return "\"" + String(*s).ToUTF8() + "\""; }
std::string Describe(const Ref<NSArray>& a) {
  // Only the number of elements is described, so arrays of equal length look the same to a table.
  return "array of " + std::to_string(Send<objc::NSUInteger>(a->Operator_Convert(), "count"));
}
std::string Describe(NSRange r) {
  // Written as location/length: one character at index 2 is "2/1", and a failed search is "not
  // found/0".
  return r.location == objc::NSNotFound ? "not found/" + std::to_string(r.length)
                                        : std::to_string(r.location) + "/" + std::to_string(r.length);
}
std::string Describe(bool b) { return b ? "true" : "false"; }
// Gives "-1" for ascending, "0" for same and "1" for descending.
std::string Describe(NSComparisonResult c) { return std::to_string(static_cast<int64_t>(c)); }
// Swapping the two sides of a comparison negates its result: -1 becomes 1, and 0 stays 0.
NSComparisonResult Reverse(NSComparisonResult c) { return static_cast<NSComparisonResult>(-static_cast<int64_t>(c)); }

// What a call gives: its result described, or the kind of exception.
template <class F>
std::string Outcome(F&& call) {
  try {
    std::string result;
    // The description is made inside the guarded call too, so an exception raised while the result
    // is read is caught as well.
    objc::RunCatchingObjC([&] { result = Describe(call()); });
    return result;
  } catch (const NilObjectException&) {
    // The wrapper itself refused the argument, as opposed to an exception that came from Cocoa.
    return "nil-object";
  } catch (const ObjCException& e) {
    // Any other Objective-C exception keeps its whole message. That matches no table entry, so it
    // shows up in the failure text.
    return e.Message().find("NSInvalidArgumentException") != std::string::npos ? "cocoa" : e.Message();
  }
}

TEST(NSStringTest, AbsentArguments) {
  // "=empty": the same as with the empty string (the substitute); "sent":
  // nil reached Cocoa, whose answer is its own; "cocoa": Cocoa refused nil.
  struct Case {
    const char* member;
    // Takes the argument under test and fixes the others, so each row varies just one argument.
    std::function<std::string(const Ref<NSString>&)> call;
    const char* withNil;
    const char* withAroundNil;
  };
  const Ref<NSString> abc = Text("abc");
  const Ref<NSLocale> noLocale;
  // A row is read as member, call, answer to Nil, answer to a wrapper around nil. RangeOf shows
  // why both are needed: without options either one acts as the empty string, but with options
  // only Nil does, and the null inside a wrapper reaches Cocoa, which refuses it.
  const std::vector<Case> cases = {
      {"IsEqual", [&](auto o) { return Outcome([&] { return abc->IsEqual(o); }); }, "=empty", "false"},
      {"Compare", [&](auto o) { return Outcome([&] { return abc->Compare(o); }); }, "1", "1"},
      {"Compare options", [&](auto o) { return Outcome([&] { return abc->Compare(o, 1); }); }, "1", "1"},
      {"Compare range locale",
       [&](auto o) { return Outcome([&] { return abc->Compare(o, 1u, NSRange{0, 3}, noLocale); }); }, "1", "1"},
      {"CompareCaseInsensitive", [&](auto o) { return Outcome([&] { return abc->CompareCaseInsensitive(o); }); },
       "1", "1"},
      {"CompareLocalized", [&](auto o) { return Outcome([&] { return abc->CompareLocalized(o); }); }, "=empty",
       "=empty"},
      {"CompareLocalizedCaseInsensitive",
       [&](auto o) { return Outcome([&] { return abc->CompareLocalizedCaseInsensitive(o); }); }, "1", "1"},
      {"CompareLocalizedStandard", [&](auto o) { return Outcome([&] { return abc->CompareLocalizedStandard(o); }); },
       "1", "1"},
      {"HasPrefix", [&](auto o) { return Outcome([&] { return abc->HasPrefix(o); }); }, "false", "false"},
      {"HasSuffix", [&](auto o) { return Outcome([&] { return abc->HasSuffix(o); }); }, "false", "false"},
      {"RangeOf", [&](auto o) { return Outcome([&] { return abc->RangeOf(o); }); }, "=empty", "=empty"},
      {"RangeOf options", [&](auto o) { return Outcome([&] { return abc->RangeOf(o, 0); }); }, "=empty", "cocoa"},
      {"ReplaceAll target", [&](auto o) { return Outcome([&] { return abc->ReplaceAll(o, Text("x")); }); },
       "=empty", "cocoa"},
      {"ReplaceAll replacement", [&](auto o) { return Outcome([&] { return abc->ReplaceAll(Text("b"), o); }); },
       "=empty", "cocoa"},
      {"ReplaceAll range target",
       [&](auto o) { return Outcome([&] { return abc->ReplaceAll(o, Text("x"), 0, NSRange{0, 3}); }); }, "=empty",
       "cocoa"},
      {"ReplaceAll range replacement",
       [&](auto o) { return Outcome([&] { return abc->ReplaceAll(Text("b"), o, 0, NSRange{0, 3}); }); }, "=empty",
       "cocoa"},
      {"Split", [&](auto o) { return Outcome([&] { return abc->Split(o); }); }, "nil-object", "cocoa"},
      {"Operator_Add", [&](auto o) { return Outcome([&] { return abc->Operator_Add(o); }); }, "=empty", "=empty"},
      {"AppendPathComponent", [&](auto o) { return Outcome([&] { return abc->AppendPathComponent(o); }); },
       "nil-object", "sent"},
      {"AppendPathExtension", [&](auto o) { return Outcome([&] { return abc->AppendPathExtension(o); }); },
       "=empty", "=empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // The answer for a real empty string is taken afresh for each member, so "=empty" follows
    // whatever GNUstep gives and is not written out in the table.
    std::string empty = c.call(Text(""));
    auto check = [&](const std::string& outcome, const std::string& e) {
      if (e == "sent") {
        // The weakest expectation: it only rules out a refusal by the wrapper and accepts whatever
        // else comes back, a Cocoa exception included.
        EXPECT_NE(outcome, "nil-object");
      } else {
        EXPECT_EQ(outcome, e == "=empty" ? empty : e);
      }
    };
    check(c.call(Ref<NSString>()), c.withNil);
    check(c.call(AroundNil()), c.withAroundNil);
  }
  // The substitutes give what the empty string gives.
  EXPECT_EQ(Outcome([&] { return abc->ReplaceAll(Text("b"), Ref<NSString>()); }), "\"ac\"");
  // Formatting nil into a string would leave "(null)" in the text, so finding no "null" shows that
  // the substitute was used.
  EXPECT_EQ(Outcome([&] { return abc->AppendPathExtension(AroundNil()); }).find("null"), std::string::npos);
  EXPECT_EQ(Outcome([&] { return abc->Operator_Add(AroundNil()); }), "\"abc\"");

  // Character sets and locales: absent only when Nil.
  struct SetCase {
    const char* member;
    std::function<std::string(const Ref<NSCharacterSet>&)> call;
    const char* withNil;
    const char* withAroundNil;
  };
  // For these four members a wrapper around a nil set does not count as absent. It goes on to
  // Cocoa, which refuses it, whereas Nil is dealt with before that.
  const std::vector<SetCase> setCases = {
      {"RangeOf set", [&](auto s) { return Outcome([&] { return abc->RangeOf(s); }); }, "not found/0", "cocoa"},
      {"RangeOf set options", [&](auto s) { return Outcome([&] { return abc->RangeOf(s, 4); }); }, "not found/0",
       "cocoa"},
      {"Split set", [&](auto s) { return Outcome([&] { return abc->Split(s); }); }, "nil-object", "cocoa"},
      {"Trim", [&](auto s) { return Outcome([&] { return abc->Trim(s); }); }, "nil-object", "cocoa"},
  };
  for (const SetCase& c : setCases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(c.call(Ref<NSCharacterSet>()), c.withNil) << "with Nil";
    EXPECT_EQ(c.call(New<NSCharacterSet>(nullptr, false)), c.withAroundNil) << "with a wrapper around nil";
  }
  // A Nil locale goes as nil: the comparison still runs.
  EXPECT_EQ(Outcome([&] { return abc->Compare(Text("abd"), 0u, NSRange{0, 3}, noLocale); }), "-1");
  // Option 1 ignores case, so the two strings come out equal even though the locale wrapper holds
  // nothing.
  EXPECT_EQ(Outcome([&] { return abc->Compare(Text("ABC"), 1u, NSRange{0, 3}, New<NSLocale>(nullptr, false)); }),
            "0");
  // A receiver around nil answers as the plain comparison with Nil does.
  EXPECT_EQ(Outcome([&] { return AroundNil()->CompareCaseInsensitive(Ref<NSString>()); }), "0");
  // Neither side has a string, and two absent strings compare as the same.
  EXPECT_EQ(Outcome([&] { return AroundNil()->Compare(AroundNil(), 0); }), "0");
  // A Nil receiver raises first.
  EXPECT_THROW(Ref<NSString>()->Compare(Ref<NSString>(), 0), NilObjectException);
  // The typed Nil picks the character-set overload. Its argument is absent as well, but the
  // missing receiver is what raises.
  EXPECT_THROW(Ref<NSString>()->RangeOf(Ref<NSCharacterSet>()), NilObjectException);
}

TEST(NSStringTest, ResultsOfAWrapperAroundNil) {
  auto none = AroundNil();
  // The calls run while the list is being built, so a member that raised would end the test before
  // the loop. The last row starts from a real string: %C3 opens a two-byte UTF-8 sequence which
  // %28 cannot continue, so there is no text to return.
  std::vector<std::pair<const char*, Ref<NSString>>> results = {
      {"AbbreviatedPath", none->AbbreviatedPath()},
      {"ExpandedPath", none->ExpandedPath()},
      {"LastPathComponent", none->LastPathComponent()},
      {"pathExtension", none->pathExtension()},
      {"RemoveExtension", none->RemoveExtension()},
      {"ResolvePath", none->ResolvePath()},
      {"AppendPathExtension", none->AppendPathExtension(Text("txt"))},
      {"Operator_Add", none->Operator_Add(Text("x"))},
      {"ReplaceAll", none->ReplaceAll(Text("a"), Text("b"))},
      {"Trim", none->Trim(CharacterSet("whitespaceCharacterSet"))},
      {"precomposedStringWithCanonicalMapping", none->precomposedStringWithCanonicalMapping()},
      {"DecomposedStringWithCompatibilityMapping", none->DecomposedStringWithCompatibilityMapping()},
      {"EscapedURL", none->EscapedURL(Encoding::UTF8)},
      {"UnescapedURL of nil", none->UnescapedURL(Encoding::UTF8)},
      {"UnescapedURL of %C3%28", Text("%C3%28")->UnescapedURL(Encoding::UTF8)},
  };
  for (const auto& [member, result] : results) {
    SCOPED_TRACE(member);
    // The reference holds a wrapper, yet the next line finds it equal to Nil. For strings, the
    // truth test asks about the wrapper and the comparison about the string inside, so one is not
    // the opposite of the other.
    ASSERT_TRUE(result);  // never Nil
    EXPECT_TRUE(result == Nil);
    EXPECT_EQ(result->Operator_Convert(), nullptr);
    EXPECT_EQ(String(*result).ToUTF8(), "");
    EXPECT_EQ(result->StringValue().ToUTF8(), "");
  }
  auto split = none->Split(Text(","));
  // Split follows the same pattern for arrays: a wrapper is returned, with a null pointer inside.
  ASSERT_TRUE(split);
  EXPECT_EQ(split->Operator_Convert(), nullptr);
  EXPECT_EQ(none->StandardizePath().ToUTF8(), "");
  // The scalar members answer zero or false on a wrapper around nil, as a message to nil does.
  EXPECT_EQ(none->Length(), 0);
  EXPECT_EQ(none->Hash(), 0u);
  EXPECT_FALSE(none->BooleanValue());
  EXPECT_FALSE(none->AbsolutePath());
  EXPECT_EQ(none->FileSystemRepresentation().ToUTF8(), "");
  EXPECT_EQ(none->PropertyList(), nullptr);
  EXPECT_EQ(static_cast<int64_t>(none->FastestEncoding()), 0);
  // The empty range at 0 lies within a string of length 0, so the range check lets it through.
  EXPECT_EQ(none->Chars(NSRange{0, 0}).Bytes(), "");
  // a + b on references; a Nil left side raises.
  EXPECT_EQ(String(*(Text("ab") + Text("cd"))).ToUTF8(), "abcd");
  EXPECT_EQ(String(*(Text("ab") + Ref<NSString>())).ToUTF8(), "ab");
  EXPECT_THROW(Ref<NSString>() + Text("x"), NilObjectException);
}

TEST(NSStringTest, OperationsOnText) {
  // Has a "." component and a doubled slash, both of which StandardizePath has to remove.
  auto path = Text("/tmp/./lumetra//notes.txt");
  EXPECT_EQ(path->StandardizePath().ToUTF8(), "/tmp/lumetra/notes.txt");
  EXPECT_EQ(String(*path->LastPathComponent()).ToUTF8(), "notes.txt");
  EXPECT_EQ(String(*path->pathExtension()).ToUTF8(), "txt");
  EXPECT_EQ(String(*Text("/a/b.txt")->RemoveExtension()).ToUTF8(), "/a/b");
  EXPECT_EQ(String(*Text("/a")->AppendPathComponent(Text("b"))).ToUTF8(), "/a/b");
  EXPECT_TRUE(path->AbsolutePath());
  EXPECT_FALSE(Text("a/b")->AbsolutePath());

  // Not found: NSNotFound and 0, with a string or a set.
  EXPECT_EQ(Describe(Text("abc")->RangeOf(Text("xyz"))), "not found/0");
  EXPECT_EQ(Describe(Text("abc")->RangeOf(Text("XYZ"), 1)), "not found/0");
  EXPECT_EQ(Describe(Text("abc")->RangeOf(CharacterSet("decimalDigitCharacterSet"))), "not found/0");
  // The digit is the third character: index 2, length 1.
  EXPECT_EQ(Describe(Text("ab1")->RangeOf(CharacterSet("decimalDigitCharacterSet"))), "2/1");
  // Ignoring case, the lower-case b at index 1 matches first. A case-sensitive search would give
  // index 3.
  EXPECT_EQ(Describe(Text("abcB")->RangeOf(Text("B"), 1)), "1/1");

  // The range limits the replacement.
  EXPECT_EQ(String(*Text("aaaa")->ReplaceAll(Text("a"), Text("b"), 0, NSRange{1, 2})).ToUTF8(), "abba");
  // With option 1 the target matches both cases, so all four letters are replaced.
  EXPECT_EQ(String(*Text("aAaA")->ReplaceAll(Text("a"), Text("-"), 1, NSRange{0, 4})).ToUTF8(), "----");

  // The empty piece between the two commas is kept: a, b, nothing, c.
  EXPECT_EQ(Describe(Text("a,b,,c")->Split(Text(","))), "array of 4");
  // Each character of the set separates on its own, so the space and the tab give three pieces.
  EXPECT_EQ(Describe(Text("a b\tc")->Split(CharacterSet("whitespaceCharacterSet"))), "array of 3");
  // Only the ends are trimmed; the space between a and b stays.
  EXPECT_EQ(String(*Text("  a b \n")->Trim(CharacterSet("whitespaceAndNewlineCharacterSet"))).ToUTF8(), "a b");
  EXPECT_TRUE(Text("lumetra")->HasPrefix(Text("lum")));
  EXPECT_TRUE(Text("lumetra")->HasSuffix(Text("tra")));

  // Normalisation: e with a combining acute accent, and the ligature fi.
  EXPECT_EQ(Text("e\xCC\x81")->precomposedStringWithCanonicalMapping()->Length(), 1);
  // The opposite direction: the single character U+00E9 becomes e and a combining accent, two
  // units.
  EXPECT_EQ(Text("\xC3\xA9")->DecomposedStringWithCanonicalMapping()->Length(), 2);
  // The ligature is one character, and the compatibility mapping unfolds it into the two letters.
  EXPECT_EQ(String(*Text("\xEF\xAC\x81")->precomposedStringWithCompatibilityMapping()).ToUTF8(), "fi");
  EXPECT_EQ(String(*Text("a b")->EscapedURL(Encoding::UTF8)).ToUTF8(), "a%20b");
  // The two escapes are the two UTF-8 bytes of one character, so they have to be decoded together.
  EXPECT_EQ(String(*Text("%C3%A9")->UnescapedURL(Encoding::UTF8)).ToUTF8(), "\xC3\xA9");
}

TEST(NSStringTest, ValuesAndEncodings) {
  auto abc = Text("abc");
  EXPECT_EQ(abc->Length(), 3);
  EXPECT_EQ(abc->Char(1), u'b');
  EXPECT_TRUE(abc->IsEqual(Text("abc")));
  // Nil stands for the empty string in IsEqual, so "abc" differs from it and the empty text on the
  // next line equals it.
  EXPECT_FALSE(abc->IsEqual(Ref<NSString>()));
  EXPECT_TRUE(Text("")->IsEqual(Ref<NSString>()));
  // Equal strings must have equal hashes, or lookups by key would miss them.
  EXPECT_EQ(abc->Hash(), Text("abc")->Hash());
  // The leading space is skipped before the digits are read.
  EXPECT_EQ(Text(" 42")->IntegerValue(), 42);
  // The number is above 2147483647, so it would not survive a 32-bit conversion.
  EXPECT_EQ(Text("9000000000")->Int64Value(), 9000000000LL);
  // 2.5 has an exact binary form, so comparing for equality is sound for both double and float.
  EXPECT_EQ(Text("2.5")->DoubleValue(), 2.5);
  EXPECT_EQ(Text("2.5")->SingleValue(), 2.5f);
  EXPECT_TRUE(Text("YES")->BooleanValue());
  EXPECT_FALSE(Text("no")->BooleanValue());
  EXPECT_TRUE(abc->CanBeConverted(Encoding::ASCII));
  EXPECT_FALSE(Text("\xC3\xA9")->CanBeConverted(Encoding::ASCII));
  // This is an upper bound on the bytes needed, not the exact size, so only the minimum is
  // checked.
  EXPECT_GE(abc->MaxLenB(Encoding::UTF8), 3u);
  // Which encoding is chosen is left open; it only has to be something other than the 0 that a
  // wrapper around nil gives.
  EXPECT_NE(static_cast<int64_t>(abc->FastestEncoding()), 0);
  EXPECT_NE(static_cast<int64_t>(abc->SmallestEncoding()), 0);
  EXPECT_EQ(abc->FileSystemRepresentation().ToUTF8(), "abc");
  // Parentheses make an array in the old property-list syntax, so the result answers "count" with
  // 2.
  id list = Text("(a, b)")->PropertyList();
  EXPECT_EQ(Send<objc::NSUInteger>(list, "count"), 2u);
  EXPECT_EQ(abc->StringValue().ToUTF8(), "abc");
  // Comparison through the operators follows "compare:".
  EXPECT_TRUE(Text("a") < Text("b"));
  EXPECT_EQ(abc->Compare(Text("abd")), NSComparisonResult::NSOrderedAscending);
}

TEST(NSStringTest, CharsChecksTheRange) {
  // a, a surrogate pair (U+1F600), b.
  auto s = Text("a\xF0\x9F\x98\x80" "b");
  // Length counts UTF-16 units: 1 for a, 2 for the pair and 1 for b. The ranges below count in the
  // same units.
  ASSERT_EQ(s->Length(), 4);
  // Location 2 falls inside the pair, which does not matter for an empty range.
  String none = s->Chars(NSRange{2, 0});
  EXPECT_EQ(none.Bytes(), "");
  EXPECT_EQ(none.Encoding(), TextEncoding::UTF16);
  String high = s->Chars(NSRange{1, 1});  // half of the pair, as it is
  ASSERT_EQ(high.Bytes().size(), 2u);
  // Puts the unit together from its bytes, low byte first: 0x3D and 0xD8 give 0xD83D, the high
  // half of the pair.
  EXPECT_EQ(static_cast<unsigned char>(high.Bytes()[0]) | static_cast<unsigned char>(high.Bytes()[1]) << 8, 0xD83D);
  EXPECT_EQ(s->Chars(NSRange{0, 4}).ToUTF8(), "a\xF0\x9F\x98\x80" "b");
  // An empty range right at the end is allowed. One unit further, {5, 0} in the list below, is
  // refused.
  EXPECT_EQ(s->Chars(NSRange{4, 0}).Bytes(), "");

  // Adding location and length is not a sufficient check: 1 + UINT64_MAX wraps to 0 and UINT64_MAX
  // + 2 wraps to 1, both below the length of 4. The last range has a length of 2^63 + 1, which is
  // negative as a signed number and wraps to 2 when doubled into bytes.
  for (NSRange range : {NSRange{0, 5}, NSRange{5, 0}, NSRange{3, 2}, NSRange{0, UINT64_MAX},
                        NSRange{1, UINT64_MAX}, NSRange{UINT64_MAX, 2}, NSRange{2, (UINT64_MAX >> 1) + 2}}) {
    SCOPED_TRACE(std::to_string(range.location) + "/" + std::to_string(range.length));
    try {
      s->Chars(range);
      // Reached only if the call returned, which means that the range was wrongly accepted.
      ADD_FAILURE() << "answered";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(e.Message(), "Foundation.NSString.Chars: range is outside the string.");
    }
  }
}

constexpr auto Ascending = NSComparisonResult::NSOrderedAscending;
constexpr auto Same = NSComparisonResult::NSOrderedSame;
constexpr auto Descending = NSComparisonResult::NSOrderedDescending;

// Pairs whose order holds in any Latin-script locale, the POSIX one included.
TEST(NSStringTest, LocalizedComparesInTheCurrentLocale) {
  using Member = NSComparisonResult (NSString::*)(const Ref<NSString>&);
  // Member pointers let one table drive all three comparisons. The declared type also settles
  // which overload is meant if a name has several.
  const Member plain = &NSString::CompareLocalized;
  const Member caseless = &NSString::CompareLocalizedCaseInsensitive;
  // This one reads runs of digits as numbers: file2 comes before File10, while the plain
  // comparison puts file10 before file2 because the character 1 precedes 2.
  const Member standard = &NSString::CompareLocalizedStandard;
  struct Case {
    const char* member;
    Member compare;
    const char* a;
    const char* b;
    NSComparisonResult order;
  };
  const std::vector<Case> cases = {
      {"plain", plain, "a", "b", Ascending},
      {"plain", plain, "a", "\u00e1", Ascending},  // a < á < b
      {"plain", plain, "\u00e1", "b", Ascending},
      {"plain", plain, "file10", "file2", Ascending},  // digits as characters
      {"plain", plain, "", "a", Ascending},
      {"plain", plain, "", "", Same},
      {"plain", plain, "same", "same", Same},
      {"caseless", caseless, "HeLLo", "hello", Same},
      {"caseless", caseless, "apple", "BANANA", Ascending},
      {"caseless", caseless, "BANANA", "apple", Descending},
      {"caseless", caseless, "A", "\u00e1", Ascending},  // accents still count
      {"caseless", caseless, "\u00c1", "b", Ascending},
      {"caseless", caseless, "file10", "File2", Ascending},
      {"caseless", caseless, "", "A", Ascending},
      {"caseless", caseless, "", "", Same},
      {"standard", standard, "file2", "File10", Ascending},
      {"standard", standard, "File10", "file2", Descending},
      {"standard", standard, "file10", "File2", Descending},
      {"standard", standard, "file2", "file10", Ascending},
      {"standard", standard, "File2", "file10", Ascending},
      {"standard", standard, "x9", "X10", Ascending},
      {"standard", standard, "a", "\u00c1", Ascending},
      {"standard", standard, "\u00e1", "B", Ascending},
      {"standard", standard, "", "a", Ascending},
      {"standard", standard, "file10", "file10", Same},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + c.a + " " + c.b);
    // A member pointer needs the object itself, so the reference is dereferenced first. The
    // temporary wrapper lives until the comparison has returned.
    EXPECT_EQ(((*Text(c.a)).*c.compare)(Text(c.b)), c.order);
  }
  // Case still orders names that differ only in it, so sorting is stable.
  EXPECT_NE(Text("file2")->CompareLocalizedStandard(Text("File2")), Same);
  EXPECT_EQ(Text("file2")->CompareLocalizedStandard(Text("File2")),
            Reverse(Text("File2")->CompareLocalizedStandard(Text("file2"))));
}

TEST(NSStringTest, CompareWithALocaleAndOptions) {
  // The values are single bits and can be combined: CaseInsensitive with ForcedOrdering is 513.
  enum : uint32_t {
    CaseInsensitive = 1,
    Numeric = 64,
    DiacriticInsensitive = 128,
    WidthInsensitive = 256,
    // Breaks a tie that another option creates: "a" and "A" come out ascending with it even when
    // case is ignored.
    ForcedOrdering = 512,
  };
  struct Case {
    const char* locale;  // nullptr: no locale, the plain comparison
    const char* a;
    const char* b;
    uint32_t options;
    NSComparisonResult order;
  };
  // Several rows repeat a pair and change one thing. With z and ä only the locale differs, and the
  // order turns round. With x9 and x10 only Numeric differs: as characters 9 comes after 1, as
  // numbers 9 comes before 10.
  const std::vector<Case> cases = {
      {"en_US", "a", "A", 0, Ascending},  // lower case first
      {"en_US", "HeLLo", "hello", CaseInsensitive, Same},
      {"en_US", "apple", "BANANA", CaseInsensitive, Ascending},
      {"en_US_POSIX", "apple", "BANANA", CaseInsensitive, Ascending},
      {"en_US_POSIX", "HeLLo", "hello", CaseInsensitive, Same},
      {"en_US", "a", "A", CaseInsensitive | ForcedOrdering, Ascending},
      {"en_US", "z", "\u00e4", 0, Descending},  // ä beside a
      {"sv_SE", "z", "\u00e4", 0, Ascending},   // ä after z
      {"en_US", "x9", "x10", 0, Descending},
      {"en_US", "x9", "x10", Numeric, Ascending},
      {"en_US", "r\u00e9sum\u00e9", "RESUME", CaseInsensitive | DiacriticInsensitive, Same},
      {"en_US", "r\u00e9sum\u00e9", "resume", DiacriticInsensitive, Same},
      {"en_US", "Resume", "resume", DiacriticInsensitive, Descending},  // case kept
      {"en_US", "\uff21", "A", WidthInsensitive, Same},                // fullwidth A
      {"en_US", "", "", CaseInsensitive, Same},
      {nullptr, "a", "B", 0, Descending},  // code points without a locale
      {nullptr, "a", "B", CaseInsensitive, Ascending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale ? c.locale : "no locale") + " " + c.a + " " + c.b + " " +
                 std::to_string(c.options));
    const Ref<NSString> a = Text(c.a);
    // A null name becomes a Nil reference, which selects the comparison without a locale.
    const Ref<NSLocale> locale = c.locale ? New<NSLocale>(String(c.locale)) : Ref<NSLocale>();
    // The range covers the whole receiver. Its length comes from Length and not from the bytes of
    // the literal, because accented letters take more than one byte in UTF-8.
    EXPECT_EQ(a->Compare(Text(c.b), c.options, NSRange{0, a->Length()}, locale), c.order);
  }
  // Only the range of the receiver is compared; a range past its end is Cocoa's to refuse.
  const Ref<NSLocale> en = New<NSLocale>(String("en_US"));
  // Units 2 to 6 are "APPLE", equal to "apple" when case is ignored. From 0 the range is "xxAPP",
  // and x sorts after a.
  EXPECT_EQ(Text("xxAPPLE")->Compare(Text("apple"), CaseInsensitive, NSRange{2, 5}, en), Same);
  EXPECT_EQ(Text("xxAPPLE")->Compare(Text("apple"), CaseInsensitive, NSRange{0, 5}, en), Descending);
  // The string has 5 units: the first two ranges both end at 6, and the third would wrap to 0 if
  // its parts were added. The exception comes from Cocoa here, unlike in Chars, where the wrapper
  // checks the range itself.
  for (NSRange outside : {NSRange{5, 1}, NSRange{2, 4}, NSRange{1, UINT64_MAX}}) {
    EXPECT_THROW(objc::RunCatchingObjC([&] { Text("apple")->Compare(Text("a"), 0, outside, en); }), ObjCException);
  }
}

}  // namespace
