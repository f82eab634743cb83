#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/framework/net/JSON.h"
#include "platform/core/UTF8.h"

namespace {

TEST(UTF8, StrictDecoding) {
  struct Row {
    std::string bytes;
    bool valid;
  };
  // The limits are tested from both sides: f4 8f bf bf is the last code point, and f4 90 80 80
  // would be the one after it. The row with a zero byte gives its length so that all three bytes
  // are kept.
  const Row rows[] = {
      {"", true},
      {"plain", true},
      {"\xc3\xbc \xe2\x82\xac \xf0\x9f\x98\x80", true},      // 2, 3 and 4 bytes
      {"\xf4\x8f\xbf\xbf", true},                            // U+10FFFF
      {std::string("a\0b", 3), true},
      {"\xff", false},
      {"\xc0\xaf", false},                                   // overlong '/'
      {"\xe0\x80\xaf", false},                               // overlong
      {"\xed\xa0\x80", false},                               // surrogate
      {"\xf4\x90\x80\x80", false},                           // above U+10FFFF
      {"\xc3", false},                                       // truncated
      {"\xe2\x82", false},
      {"\x80", false},                                       // lone continuation
  };
  for (auto& r : rows) {
    // Both functions must agree on every row: what one calls valid the other returns unchanged,
    // and what one rejects the other throws on.
    EXPECT_EQ(IsValidUTF8(r.bytes), r.valid) << ::testing::PrintToString(r.bytes);
    if (r.valid) {
      EXPECT_EQ(DecodeUTF8(r.bytes), r.bytes);
    } else {
      EXPECT_THROW(DecodeUTF8(r.bytes), UnsupportedFormatException);
    }
  }
}

TEST(JSON, ReadsValuesExactly) {
  // Raw literals keep the backslashes, so the escapes are decoded by the parser and not by the
  // compiler. The value of "big" is one more than the largest 64-bit integer.
  JSONValue v = ParseJSON(
      R"( {"max":9223372036854775807,"min":-9223372036854775808,"big":9223372036854775808,)"
      R"("one":1.0,"exp":1e2,"s":"a\"\\\/\b\f\n\r\t\u00fc\ud83d\ude00","t":true,"n":null,"a":[1,[],{}]} )");
  // o refers into v, so v has to stay alive while o is used.
  const JSONObject& o = v.AsObject();
  EXPECT_EQ(o.Value("max").AsInt64(), INT64_MAX);
  EXPECT_EQ(o.Value("min").AsInt64(), INT64_MIN);
  // Out of range or with a fraction or exponent: a number, never an integer.
  for (const char* k : {"big", "one", "exp"}) {
    // The spelling decides the kind, not the value: 1.0 and 1e2 are whole numbers but still become
    // Double.
    EXPECT_EQ(o.Value(k).GetKind(), JSONValue::Kind::Double) << k;
    EXPECT_THROW(o.Value(k).AsInt64(), TypeMismatchException) << k;
  }
  EXPECT_DOUBLE_EQ(o.Value("exp").AsDouble(), 100.0);
  EXPECT_EQ(o.Value("s").AsString(), "a\"\\/\b\f\n\r\t\xc3\xbc\xf0\x9f\x98\x80");
  EXPECT_TRUE(o.Value("t").AsBoolean());
  EXPECT_TRUE(o.Value("n").IsNull());
  EXPECT_EQ(o.Value("a").AsArray().size(), 3u);
  EXPECT_THROW(o.Value("absent"), OutOfBoundsException);
  EXPECT_THROW(o.Value("s").AsObject(), TypeMismatchException);
}

TEST(JSON, AScalarIsValidButNotAnObject) {
  for (const char* text : {"42", "\"x\"", "null", "true", "[1]"}) {
    JSONValue v;
    ASSERT_NO_THROW(v = ParseJSON(text)) << text;
    EXPECT_THROW(v.AsObject(), TypeMismatchException) << text;
  }
}

TEST(JSON, RefusesWhatIsNotJSON) {
  // Reading stops at a fixed depth, tested exactly further down, so these 1000 brackets are
  // refused long before their end.
  const std::string deep(1000, '[');
  const char* rows[] = {
      "", " ", "{", "}", "{\"a\":1,}", "[1,]", "[1 2]", "01", "+1", "1.", ".5", "1e", "-", "NaN", "Infinity",
      "'a'", "{a:1}", "\"abc", "\"a\x01\"", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"",
      "\"\\ud800\\u0041\"", "{\"a\":1,\"a\":2}", "{} x", "tru", "nul", "\xef\xbb\xbf{}", "\"\xff\"",
      "<html></html>",
  };
  for (const char* text : rows) EXPECT_THROW(ParseJSON(text), InvalidJSONException) << ::testing::PrintToString(text);
  EXPECT_THROW(ParseJSON(deep), InvalidJSONException);
}

TEST(JSON, MessagesNeverQuoteTheText) {
  try {
    ParseJSON("{\"password\":secret}");
    FAIL();
  } catch (const InvalidJSONException& e) {
    // The opening brace is at 0, the quoted name at 1 to 10 and the colon at 11, so the bad value
    // starts at 12. Comparing the whole message leaves no room for a quoted piece of the text.
    EXPECT_EQ(e.Message(), "Invalid JSON at offset 12: unexpected character.");
  }
}

TEST(JSON, WritesWhatItReadsBack) {
  JSONObject inner;
  inner.Set("k", JSONValue(JSONValue::Array{JSONValue(true), JSONValue(nullptr), JSONValue(0.5)}));
  JSONObject o;
  // This is 2^53 + 1, which a double cannot hold. If the number passed through one on the way, it
  // would come back ending in 992.
  o.Set("zkpod_sn", JSONValue(int64_t{9007199254740993}));
  o.Set("description", JSONValue("Bill's \"iMac\" \\ \xc3\xbc\n\x01"));
  o.Set("whole", JSONValue(3.0));
  o.Set("inner", JSONValue(inner));
  std::string text = GenerateJSON(JSONValue(o));
  EXPECT_EQ(text,
            "{\"zkpod_sn\":9007199254740993,\"description\":\"Bill's \\\"iMac\\\" \\\\ \xc3\xbc\\n\\u0001\","
            "\"whole\":3.0,\"inner\":{\"k\":[true,null,0.5]}}");
  const JSONObject& back = ParseJSON(text).AsObject();  // a copy, not a dangling reference
  EXPECT_EQ(back.Value("zkpod_sn").AsInt64(), 9007199254740993);
  EXPECT_EQ(back.Value("description").AsString(), o.Value("description").AsString());
  EXPECT_EQ(back.Value("whole").GetKind(), JSONValue::Kind::Double);
  // Set on an existing key replaces its value in place.
  o.Set("zkpod_sn", JSONValue(1));
  EXPECT_EQ(o.Count(), 4u);
  // The changed member is still the first one, so replacing a value does not move it to the end.
  EXPECT_EQ(o.Members()[0].second.AsInt64(), 1);
  // The writer refuses what the reader could not take back: bytes that are not UTF-8, and
  // infinity, for which JSON has no spelling.
  EXPECT_THROW(GenerateJSON(JSONValue("\xff")), UnsupportedFormatException);
  EXPECT_THROW(GenerateJSON(JSONValue(std::numeric_limits<double>::infinity())), UnsupportedFormatException);
}

// Refusals of our own, on top of the library's, give the offset where the
// fault lies and never the text.
TEST(JSON, OwnRefusalsGiveTheOffset) {
  struct Row {
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {R"({"secret":1, "secret":2})", "Invalid JSON at offset 13: repeated member name."},
      {R"({"a":{"s\"x":1,"s\"x":2}})", "Invalid JSON at offset 15: repeated member name."},
      {std::string(300, '['), "Invalid JSON at offset 256: nesting too deep."},
      {"\xef\xbb\xbf{}", "Invalid JSON at offset 0: unexpected character."},
      {"\xef\xbb\xab", "Invalid JSON at offset 0: unexpected character."},    // U+FEEB, no mark
      {"\xef\xbf\xbb\x31", "Invalid JSON at offset 0: unexpected character."},
      {"{\"a\":tru", "Invalid JSON at offset 8: unexpected end of text."},
  };
  for (auto& r : rows) {
    try {
      ParseJSON(r.text);
      ADD_FAILURE() << r.text;
    } catch (const InvalidJSONException& e) {
      EXPECT_EQ(e.Message(), r.message);
      EXPECT_EQ(e.Message().find("secret"), std::string::npos);
    }
  }
  // 256 levels are fine; the same name in two objects too.
  EXPECT_NO_THROW(ParseJSON(std::string(256, '[') + std::string(256, ']')));
  EXPECT_NO_THROW(ParseJSON(R"({"a":{"a":1},"b":{"a":2}})"));
}

// The library takes a NUL for the end of C text; here it is a byte like any
// other, so whatever follows the value but white space is refused.
TEST(JSON, OnlyWhiteSpaceMayFollowTheValue) {
  using namespace std::string_literals;
  struct Row {
    std::string text;
    std::string message;  // empty: read
  };
  const Row rows[] = {
      {"{\"a\":1}\0garbage"s, "Invalid JSON at offset 7: unexpected character."},
      {"1\0x"s, "Invalid JSON at offset 1: unexpected character."},
      {"123\0"s, "Invalid JSON at offset 3: unexpected character."},
      {"null \0"s, "Invalid JSON at offset 5: unexpected character."},
      {"{\"entry_point\":\"https://good.example/\"}\0{\"entry_point\":\"https://other.example/\"}"s,
       "Invalid JSON at offset 39: unexpected character."},
      {"\"a\0b\""s, "Invalid JSON at offset 2: unexpected character."},  // unescaped in a string
      {"[1,\0 2]"s, "Invalid JSON at offset 3: unexpected character."},
      {"{\"a\":1} \t\r\n"s, ""},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.text));
    try {
      ParseJSON(r.text);
      EXPECT_EQ(r.message, "");
    } catch (const InvalidJSONException& e) {
      EXPECT_EQ(e.Message(), r.message);
    }
  }
}

// A number past a double's range is read as an infinity of its sign, so a
// text that merely holds one is still read; an integer it never is, and the
// writer has no form for it.
TEST(JSON, NumbersPastADoublesRangeAreInfinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string long_integer = "1" + std::string(400, '0');
  JSONValue v = ParseJSON("{\"ignored\":1E400,\"n\":2,\"a\":[-1e309,1e+999999999999999999999,0.5e309," +
                          long_integer + ",-" + long_integer + ".5,1e-400,0e99999,1.7976931348623157e308,\"1e400\"]}");
  const JSONObject& o = v.AsObject();
  EXPECT_EQ(o.Value("n").AsInt64(), 2);
  EXPECT_EQ(o.Value("ignored").AsDouble(), inf);
  const double expected[] = {-inf, inf, inf, inf, -inf, 0.0, 0.0, 1.7976931348623157e308};
  const JSONValue::Array& a = o.Value("a").AsArray();
  ASSERT_EQ(a.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(a[i].AsDouble(), expected[i]) << i;
  EXPECT_EQ(a[8].AsString(), "1e400");
  try {
    o.Value("ignored").AsInt64();
    FAIL();
  } catch (const TypeMismatchException& e) {
    EXPECT_EQ(e.Message(), "Expected an integer in JSON, found a number with a fraction or exponent.");
  }
  EXPECT_THROW(GenerateJSON(v), UnsupportedFormatException);

  // What follows such a number is read as before, and refused where it fails.
  struct Row {
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {"[1e400, x]", "Invalid JSON at offset 8: unexpected character."},
      {"[1e400.5]", "Invalid JSON at offset 6: unexpected character."},
      {"[1e400e1]", "Invalid JSON at offset 6: unexpected character."},
      {"[" + long_integer + "0,]", "Invalid JSON at offset 404: unexpected character."},
      {R"({"a":[-1e400,{"k":1,"k":2}]})", "Invalid JSON at offset 20: repeated member name."},
      {"{\"a\":1e400", "Invalid JSON at offset 10: unexpected end of text."},
  };
  for (auto& r : rows) {
    try {
      ParseJSON(r.text);
      ADD_FAILURE() << r.text;
    } catch (const InvalidJSONException& e) {
      EXPECT_EQ(e.Message(), r.message) << r.text;
    }
  }
}

// Reading grows with the text, not with its square: a 1 MiB object of
// 40,000 members (bench/json measures it; this bound is loose).
TEST(JSON, LargeObjectReadsQuickly) {
  std::string text = "{";
  for (int i = 0; i < 40000; ++i) {
    // The longest member takes 30 characters, so 48 leaves room for it and the final zero. 40,000
    // of them make about 1.2 million bytes, above the 1 MiB asserted below.
    char member[48];
    std::snprintf(member, sizeof member, "%s\"member%06d\":\"%012d\"", i ? "," : "", i, i);
    text += member;
  }
  text += "}";
  ASSERT_GE(text.size(), 1u << 20);
  auto start = std::chrono::steady_clock::now();
  JSONValue value = ParseJSON(text);
  auto took = std::chrono::steady_clock::now() - start;
  // The count and the last member show that the whole text was read, so the time cannot look good
  // because of an early stop.
  EXPECT_EQ(value.AsObject().Count(), 40000u);
  EXPECT_EQ(value.AsObject().Members().back().second.AsString(), "000000039999");
  EXPECT_LT(took, std::chrono::seconds(1));
}

}  // namespace
