// The check of Objective-C type encodings, against the real GNUstep runtime.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/TypeEncoding.h"

// Declared by hand, as this C++ file includes no Foundation header. Both results are returned
// through the pointers.
extern "C" const char* NSGetSizeAndAlignment(const char* type, objc::NSUInteger* size, objc::NSUInteger* alignment);
#include "platform/objc/GNUstepSymbols.h"

namespace {

// A text that the check must accept. The return type comes first and is not counted as an
// argument: "v@:" has three types and two arguments.
struct Accepted {
  std::string text;
  std::size_t arguments;  // what GNUstep reports: the types after the first
};

// Built on first use and then shared by the test of accepted texts and the run against GNUstep.
// Digits after a type are offsets, and qualifiers belong to the type that follows, so nNoORi is
// one argument. Some rows sit exactly on a limit, such as 64 pointer signs and the largest 64-bit
// element count.
const std::vector<Accepted>& AcceptedTable() {
  static const std::vector<Accepted> table = {
      {"v", 0},
      {"v@:", 2},
      {"v24@0:8@16", 3},
      {"c16@0:8", 2},
      {"@\"NSString\"@:", 2},
      {"r*@:^v^?", 4},
      {"Vv@:nNoORi", 3},
      {"{_NSRange=QQ}@:", 2},
      {"{CGRect={CGPoint=dd}{CGSize=dd}}40@0:8", 2},
      {"(u=ciq)", 0},
      {"[4{p=cd}]", 0},
      {"^{opaque}@:^(u)", 3},
      {"{s=c[3s]i}@:", 2},
      {"{?=BQ}", 0},
      {"{e=}", 0},
      {"[0d]", 0},
      {"^^^^i", 0},
      {"#@:#", 3},
      {"{w=@\"NSObject\"c}", 0},
      {std::string(64, '^') + "i", 0},
      {"[18446744073709551615c]", 0},
      {"^r^Vv", 0},
      {"(?=d[2(x=Q)])", 0},
  };
  return table;
}

TEST(TypeEncodingTest, AcceptedTextsAnswerTheirTypes) {
  for (const Accepted& c : AcceptedTable()) {
    SCOPED_TRACE(c.text);
    auto types = objc::CheckMethodTypes(c.text);
    EXPECT_EQ(types.size(), c.arguments + 1);
  }
  // The offsets are removed from each reported type, while the class name in quotes stays part of
  // it. Void is reported with size 0.
  auto types = objc::CheckMethodTypes("v24@0:8@\"NSString\"16");
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[0].type, "v");
  EXPECT_EQ(types[0].size, 0u);
  EXPECT_EQ(types[3].type, "@\"NSString\"");
  EXPECT_EQ(types[3].size, 8u);
  EXPECT_TRUE(objc::CheckMethodTypes("").empty());
}

TEST(TypeEncodingTest, SizesFollowTheNaturalLayout) {
  struct Case {
    const char* type;
    std::size_t size;
    std::size_t alignment;
  };
  // Members are padded to their alignment and the total is rounded up to the largest one. In
  // {a=cdc} the members lie at 0, 8 and 16, and the end at 17 is rounded up to 24. A union takes
  // its largest member, rounded likewise: five bytes beside a short become 6.
  for (const Case& c : {Case{"c", 1, 1}, Case{"B", 1, 1}, Case{"S", 2, 2}, Case{"i", 4, 4}, Case{"f", 4, 4},
                        Case{"l", 8, 8}, Case{"Q", 8, 8}, Case{"d", 8, 8}, Case{"@", 8, 8}, Case{":", 8, 8},
                        Case{"^{x}", 8, 8}, Case{"rn^v", 8, 8}, Case{"{_NSRange=QQ}", 16, 8},
                        Case{"{a=ci}", 8, 4}, Case{"{a=cdc}", 24, 8}, Case{"{a=sc}", 4, 2},
                        Case{"[3s]", 6, 2}, Case{"{a=c[3s]}", 8, 2}, Case{"(u=cd)", 8, 8},
                        Case{"(u=[5c]s)", 6, 2}, Case{"{r={p=dd}{s=dd}}", 32, 8}, Case{"{e=}", 0, 1}}) {
    SCOPED_TRACE(c.type);
    objc::TypeInfo info = objc::CheckType(c.type);
    EXPECT_EQ(info.size, c.size);
    EXPECT_EQ(info.alignment, c.alignment);
    // Qualifiers stay in the reported type, although they change neither size nor alignment.
    EXPECT_EQ(info.type, c.type);
  }
}

TEST(TypeEncodingTest, RefusedTextsRaise) {
  // Several rows go just past a limit: 65 pointer signs, a count of 2^64, and 2^63 shorts, whose
  // size in bytes no longer fits in 64 bits. In {a=[18446744073709551615c]c} the array alone fits
  // and the one byte after it overflows. Qualifiers are refused on a struct member or an array
  // element, although they are accepted behind a pointer.
  const std::vector<std::string> refused = {
      "zzz", "[5", "{foo", "^", "v@:z", "123", "v@?", "v@:b3", "@\"", "i\"x\"", "@\"NSString", "@\"\"",
      "vv", "v@v", "[2v]", "{a=v}", "{foo}", "(u)", "[i]", "[5i", "{a=i", "^[", "x", "%", "D", "@:@-8",
      std::string("v@\0:", 4), std::string(65, '^') + "i", "[18446744073709551616c]",
      "[9223372036854775808s]", "{a=[18446744073709551615c]c}", "i2147483648", "{a=\"f\"i}", "j", "ii*!",
      "{a=ri}", "[2r*]", "(u=Vd)"};
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    try {
      objc::CheckMethodTypes(text);
      ADD_FAILURE() << "accepted";
    } catch (const UnsupportedFormatException& e) {
      // The message repeats the text in full, including the zero byte in the row that has one.
      EXPECT_EQ(e.Message(), "Unsupported Objective-C type encoding: " + text + ".");
    }
  }
  // A value's type: exactly one, never void, no offset.
  for (const char* text : {"v", "", "ii", "i4", "@:"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(objc::CheckType(text), UnsupportedFormatException);
  }
  // Void is no value, but a pointer to it is one of 8 bytes.
  EXPECT_EQ(objc::CheckType("^v").size, 8u);
}

// Every text of up to three characters over the alphabet of encodings.
std::vector<std::string> ShortTexts() {
  // The length is given as 41 and a zero character is added as the 42nd, because a text with a
  // zero inside would be cut short once passed on as a C string. The result is 42 + 1764 + 74088 =
  // 75894 texts.
  static const std::string alphabet = std::string("rnNoORVcCsSiIlLqQfdB*#:@v^?[]{}()=\"05x_z%", 41) + '\0';
  std::vector<std::string> texts;
  for (char a : alphabet) {
    texts.emplace_back(1, a);
    for (char b : alphabet) {
      texts.push_back(std::string{a, b});
      for (char c : alphabet) texts.push_back(std::string{a, b, c});
    }
  }
  return texts;
}

// Keeps the texts that CheckMethodTypes lets through. An exception of another type is not caught
// here, so it would fail the calling test.
std::vector<std::string> AcceptedShortTexts() {
  std::vector<std::string> accepted;
  for (const std::string& text : ShortTexts()) {
    try {
      objc::CheckMethodTypes(text);
      accepted.push_back(text);
    } catch (const UnsupportedFormatException&) {
    }
  }
  return accepted;
}

// In a child process: GNUstep ends the process on a text it cannot read, so
// the child ends normally only when every accepted text was safe to hand on.
void HandEveryAcceptedTextToGNUstep() {
  // The pool has to exist before the first Objective-C object is made and lasts for the whole
  // loop.
  objc::AutoreleasePool pool;
  std::vector<std::string> texts = AcceptedShortTexts();
  for (const Accepted& c : AcceptedTable()) texts.push_back(c.text);
  Class signatureClass = objc::ClassFromString(objc::TempString("NSMethodSignature"));
  Class valueClass = objc::ClassFromString(objc::TempString("NSValue"));
  // Large enough for every value type below; GNUstep reads a type's full size.
  static const std::vector<unsigned char> bytes(4096, 0);
  // Differences are counted and printed instead of ending the run, so one run reports them all.
  int wrong = 0;
  for (const std::string& text : texts) {
    auto types = objc::CheckMethodTypes(text);
    // c_str() hands over the whole text, since a text with a zero byte inside does not pass the
    // check.
    id signature = objc::Send<id>(signatureClass, "signatureWithObjCTypes:", text.c_str());
    if (signature == nullptr) {
      std::fprintf(stderr, "no signature for %s\n", text.c_str());
      ++wrong;
      continue;
    }
    auto arguments = objc::Send<objc::NSUInteger>(signature, "numberOfArguments");
    if (arguments + 1 != types.size()) {
      std::fprintf(stderr, "%s: %lu arguments, the check says %zu\n", text.c_str(), arguments, types.size() - 1);
      ++wrong;
    }
    // A single type without an offset, void (after its qualifiers) aside.
    if (types.size() == 1 && types[0].type == text && text.back() != 'v') {
      objc::NSUInteger size = 0, alignment = 0;
      NSGetSizeAndAlignment(text.c_str(), &size, &alignment);
      if (size != types[0].size || alignment != types[0].alignment) {
        std::fprintf(stderr, "%s: size %lu align %lu, the check says %zu and %zu\n", text.c_str(), size,
                     alignment, types[0].size, types[0].alignment);
        ++wrong;
      }
      // A value's type as the value wrappers take it: no qualifier first.
      if (std::string("rnNoORV").find(text.front()) == std::string::npos && types[0].size <= bytes.size()) {
        id value = objc::Send<id>(valueClass, "valueWithBytes:objCType:", static_cast<const void*>(bytes.data()),
                                  text.c_str());
        // GNUstep refuses, without harm, a type of no bytes.
        if (value == nullptr && types[0].size > 0) {
          std::fprintf(stderr, "no value for %s\n", text.c_str());
          ++wrong;
        }
      }
    }
  }
  // The death test looks for this line in the child's error output, so its wording must match the
  // pattern given there.
  std::fprintf(stderr, "%zu texts handed on\n", texts.size());
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers, so the result does not depend on how the runtime
  // shuts down. It need not flush streams either, hence the fflush before it.
  std::_Exit(wrong == 0 ? 0 : 1);
}

TEST(TypeEncodingTest, EveryShortTextIsCheckedAndEveryAcceptedOneIsSafe) {
  std::vector<std::string> accepted = AcceptedShortTexts();
  // Each short refused text raised; a handful of accepted ones shows the
  // alphabet reaches every kind.
  EXPECT_GT(accepted.size(), 1000u);
  auto isAccepted = [&](const std::string& text) {
    for (const std::string& a : accepted)
      if (a == text) return true;
    return false;
  };
  for (const char* text : {"v", "i@:", "^v", "^?", "r*", "{=}", "^{}", "[0c", "#05"}) {
    // The expected answer is worked out from the text: each of these is accepted except "[0c", an
    // array that is never closed.
    EXPECT_EQ(isAccepted(text), std::string(text) != "[0c") << text;
  }
  for (const char* text : {"^", "v@?", "@\"", "[5", "{a}", "vv", "@%", "b3"}) EXPECT_FALSE(isAccepted(text)) << text;
  // In this style gtest starts the test program anew for the child instead of continuing in a
  // forked copy. The child therefore gets a fresh runtime and works out the accepted texts for
  // itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Two things must hold: exit code 0, which means that no difference was counted, and the closing
  // line in the output, which shows that the loop reached its end.
  EXPECT_EXIT(HandEveryAcceptedTextToGNUstep(), ::testing::ExitedWithCode(0), "texts handed on");
}

}  // namespace
