#include "platform/framework/net/JSON.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/core/Exceptions.h"
#include "platform/core/UTF8.h"

// ---- JSONObject ------------------------------------------------------------

const JSONValue* JSONObject::Find(std::string_view key) const {
  // A linear scan in stored order; the result points into members_ and is not a copy.
  for (auto& m : members_)
    if (m.first == key) return &m.second;
  return nullptr;
}

const JSONValue& JSONObject::Value(std::string_view key) const {
  if (auto* v = Find(key)) return *v;
  throw OutOfBoundsException("The JSON object has no member \"" + std::string(key) + "\".");
}

// An existing name keeps its place in the order and only its value changes; a new name goes to the
// end.
void JSONObject::Set(std::string key, JSONValue value) {
  for (auto& m : members_)
    if (m.first == key) {
      m.second = std::move(value);
      return;
    }
  members_.emplace_back(std::move(key), std::move(value));
}

// ---- JSONValue -------------------------------------------------------------

namespace {

const char* KindName(JSONValue::Kind k) {
  switch (k) {
    case JSONValue::Kind::Null: return "null";
    case JSONValue::Kind::Boolean: return "a Boolean";
    case JSONValue::Kind::Integer: return "an integer";
    case JSONValue::Kind::Double: return "a number with a fraction or exponent";
    case JSONValue::Kind::String: return "a string";
    case JSONValue::Kind::Array: return "an array";
    case JSONValue::Kind::Object: return "an object";
  }
  return "unknown";
}

// The message names the two kinds but never the value itself. Since this never returns, the
// accessors need no return after calling it.
[[noreturn]] void Mismatch(const char* wanted, JSONValue::Kind got) {
  throw TypeMismatchException(std::string("Expected ") + wanted + " in JSON, found " + KindName(got) + ".");
}

}  // namespace

bool JSONValue::AsBoolean() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  Mismatch("a Boolean", GetKind());
}
// Strict about kind: 3.0 is read as a double, so it is refused here although its value is whole.
int64_t JSONValue::AsInt64() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  Mismatch("an integer", GetKind());
}
// Integers are accepted too, but beyond 2^53 they may be rounded: 9007199254740993 comes back as
// 9007199254740992.
double JSONValue::AsDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
  Mismatch("a number", GetKind());
}
const std::string& JSONValue::AsString() const& {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  Mismatch("a string", GetKind());
}
const JSONValue::Array& JSONValue::AsArray() const& {
  // The array is held through a shared_ptr, which must not be null here; the reference is good
  // only while something still holds that array.
  if (auto* a = std::get_if<std::shared_ptr<Array>>(&v_)) return **a;
  Mismatch("an array", GetKind());
}
const JSONObject& JSONValue::AsObject() const& {
  if (auto* o = std::get_if<std::shared_ptr<JSONObject>>(&v_)) return **o;
  Mismatch("an object", GetKind());
}
// On a temporary, as in ParseJSON(text).AsString(), a reference would dangle once the temporary is
// gone, so these three overloads return a copy made from the const one's reference.
std::string JSONValue::AsString() && { return static_cast<const JSONValue&>(*this).AsString(); }
JSONValue::Array JSONValue::AsArray() && { return static_cast<const JSONValue&>(*this).AsArray(); }
JSONObject JSONValue::AsObject() && { return static_cast<const JSONValue&>(*this).AsObject(); }

// ---- Reader ----------------------------------------------------------------
// nlohmann-json reads the text and hands each token to JSONBuilder (its SAX
// interface); the builder adds what nlohmann-json would let through: no
// repeated member names, no byte-order mark, nesting to 256 levels, exact
// 64-bit integers, and messages that give the offset but never the text.
//
// The library refuses a number past a double's range outright, while a text
// holding one in a member nobody reads is still good JSON. Such numbers are
// found before the library reads the text; the cursor hands the library "0e0"
// in their place and the builder reads that as an infinity of the number's
// sign.

namespace {

constexpr size_t kMaxDepth = 256;
// It ends in an exponent: only a digit could lengthen it, and no digit
// follows the number it replaces.
constexpr char kStandIn[] = "0e0";
constexpr ptrdiff_t kStandInLength = 3;

using Library = nlohmann::json;

// A number past a double's range, from its first digit (after any '-') to
// its end.
struct HugeNumber {
  const char* first;
  const char* last;
};

// What the cursor shares with the builder.
struct ReadState {
  const char* seen;           // how far the library has read, for our own refusals
  const HugeNumber* next;     // the next number to stand in for
  const HugeNumber* end;
  size_t stand_in_step = 0;   // characters of kStandIn handed out for *next
  ptrdiff_t shift = 0;        // text skipped minus stand-ins handed out, for the library's positions
  bool stood_in = false;      // the library is reading a stand-in, not yet handed to the builder
};

// A pointer that remembers how far the library has read, and hands out a
// stand-in for each number past a double's range.
struct Cursor {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p;
  ReadState* state;
  bool AtHuge() const { return state->next != state->end && p == state->next->first; }
  reference operator*() const { return AtHuge() ? kStandIn[state->stand_in_step] : *p; }
  Cursor& operator++() {
    if (AtHuge()) {
      if (++state->stand_in_step < kStandInLength) return *this;
      state->stand_in_step = 0;
      state->shift += (state->next->last - state->next->first) - kStandInLength;
      state->stood_in = true;
      p = state->next->last;
      ++state->next;
    } else {
      ++p;
    }
    state->seen = p;
    return *this;
  }
  Cursor operator++(int) {
    Cursor before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Cursor& other) const { return p == other.p; }
  bool operator!=(const Cursor& other) const { return p != other.p; }
};

[[noreturn]] void Fail(size_t offset, const char* what) {
  throw InvalidJSONException("Invalid JSON at offset " + std::to_string(offset) + ": " + what + ".");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the JSON number starting at i, as the library's lexer takes it;
// npos when the text there is no number.
size_t NumberEnd(std::string_view t, size_t i) {
  size_t n = t.size();
  size_t j = i;
  if (j < n && t[j] == '-') ++j;
  if (j < n && t[j] == '0') {
    ++j;
  } else if (j < n && IsDigit(t[j])) {
    while (j < n && IsDigit(t[j])) ++j;
  } else {
    return std::string_view::npos;
  }
  if (j < n && t[j] == '.') {
    if (++j >= n || !IsDigit(t[j])) return std::string_view::npos;
    while (j < n && IsDigit(t[j])) ++j;
  }
  if (j < n && (t[j] == 'e' || t[j] == 'E')) {
    ++j;
    if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
    if (j >= n || !IsDigit(t[j])) return std::string_view::npos;
    while (j < n && IsDigit(t[j])) ++j;
  }
  return j;
}

// Whether a JSON number (without its '-') is past a double's range. One
// that is only too small is none: the library reads it as zero.
bool PastDoubleRange(std::string_view number) {
  size_t dot = number.find('.'), exp = number.find_first_of("eE");
  size_t int_end = std::min(std::min(dot, exp), number.size());
  if (exp == std::string_view::npos && int_end <= 308) return false;  // below 10^308
  double value;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc::result_out_of_range) return error == std::errc() && std::isinf(value);
  // Too large or too small: the power of ten of the first significant digit tells.
  long long order = 0;
  bool significant = false;
  for (size_t i = 0; i < int_end && !significant; ++i)
    if (number[i] != '0') {
      order = static_cast<long long>(int_end - 1 - i);
      significant = true;
    }
  if (!significant && dot != std::string_view::npos)
    for (size_t i = dot + 1; i < number.size() && IsDigit(number[i]) && !significant; ++i)
      if (number[i] != '0') {
        order = -static_cast<long long>(i - dot);
        significant = true;
      }
  if (!significant) return false;  // zero
  if (exp != std::string_view::npos) {
    size_t i = exp + 1;
    bool negative = number[i] == '-';
    if (number[i] == '+' || number[i] == '-') ++i;
    long long e = 0;
    for (; i < number.size(); ++i) e = std::min(e * 10 + (number[i] - '0'), 1000000000LL);
    order += negative ? -e : e;
  }
  return order > 0;
}

// The numbers past a double's range, in text order. Strings are skipped as
// the library reads them; in a text that is not JSON the library stops
// before any difference counts.
std::vector<HugeNumber> FindHugeNumbers(std::string_view t) {
  std::vector<HugeNumber> found;
  size_t n = t.size();
  for (size_t i = 0; i < n;) {
    char c = t[i];
    if (c == '"') {
      for (++i; i < n && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
      ++i;
    } else if (c == '-' || IsDigit(c)) {
      size_t end = NumberEnd(t, i);
      if (end == std::string_view::npos) return found;  // the library stops here
      size_t first = c == '-' ? i + 1 : i;
      if (PastDoubleRange(t.substr(first, end - first))) found.push_back({t.data() + first, t.data() + end});
      i = end;
    } else {
      ++i;
    }
  }
  return found;
}

}  // namespace

class JSONBuilder {
 public:
  using number_integer_t = Library::number_integer_t;
  using number_unsigned_t = Library::number_unsigned_t;
  using number_float_t = Library::number_float_t;
  using string_t = Library::string_t;
  using binary_t = Library::binary_t;

  JSONBuilder(std::string_view text, ReadState* state) : text_(text), state_(state) {}

  bool null() { return Add(JSONValue(nullptr)); }
  bool boolean(bool b) { return Add(JSONValue(b)); }
  bool number_integer(number_integer_t i) { return Add(JSONValue(static_cast<int64_t>(i))); }
  bool number_unsigned(number_unsigned_t u) {
    // Past the 64-bit range: an approximate number, never a wrong integer.
    if (u > static_cast<number_unsigned_t>(INT64_MAX)) return Add(JSONValue(static_cast<double>(u)));
    return Add(JSONValue(static_cast<int64_t>(u)));
  }
  bool number_float(number_float_t d, const string_t&) {
    if (state_->stood_in) {  // "0e0" or "-0e0" in place of a number past the range
      state_->stood_in = false;
      return Add(JSONValue(std::copysign(std::numeric_limits<double>::infinity(), static_cast<double>(d))));
    }
    return Add(JSONValue(static_cast<double>(d)));
  }
  bool string(string_t& s) { return Add(JSONValue(std::move(s))); }
  bool binary(binary_t&) { return Refuse(Read(), "unexpected character"); }
  bool start_object(size_t) { return Open(true); }
  bool key(string_t& name) {
    Frame& f = frames_.back();
    // A repeated name has no single meaning; refuse it, at its opening quote.
    if (!f.names.insert(name).second) return Refuse(KeyStart(), "repeated member name");
    f.key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(size_t) { return Open(false); }
  bool end_array() { return Close(); }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception&) {
    // position counts the character the library stopped at (the end, too),
    // stand-ins in place of the numbers they replace.
    ptrdiff_t last = static_cast<ptrdiff_t>(position) - 1 + state_->shift;
    size_t at = last > 0 ? static_cast<size_t>(last) : 0;
    if (at >= text_.size()) return Refuse(text_.size(), "unexpected end of text");
    return Refuse(at, "unexpected character");
  }

  // The library stopped without saying why: refuse where it stopped.
  void MarkFailed() { Refuse(Read(), "unexpected character"); }
  // Call once, after the parse: it throws the recorded refusal or moves the root out.
  JSONValue Result() {
    if (failed_) Fail(fail_at_, fail_what_);
    return std::move(root_);
  }

 private:
  // One open container. An array uses only elements; an object uses members, names and key, where
  // key waits until its value is complete, even if that value is itself a container.
  struct Frame {
    bool object;
    JSONObject members;
    JSONValue::Array elements;
    std::unordered_set<std::string> names;
    std::string key;
  };

  size_t Read() const { return static_cast<size_t>(state_->seen - text_.data()); }
  // The opening quote of the name just read (the library stops after its closing one).
  size_t KeyStart() const {
    size_t i = Read();
    if (i == 0) return 0;
    --i;  // the closing quote
    while (i > 0) {
      --i;
      if (text_[i] != '"') continue;
      size_t slashes = 0;
      while (slashes < i && text_[i - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) return i;
    }
    return 0;
  }
  bool Refuse(size_t offset, const char* what) {
    if (!failed_) {
      failed_ = true;
      fail_at_ = offset;
      fail_what_ = what;
    }
    return false;
  }
  bool Open(bool object) {
    if (frames_.size() >= kMaxDepth) return Refuse(Read() > 0 ? Read() - 1 : 0, "nesting too deep");
    frames_.push_back(Frame{object, {}, {}, {}, {}});
    return true;
  }
  bool Close() {
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    return f.object ? Add(JSONValue(std::move(f.members))) : Add(JSONValue(std::move(f.elements)));
  }
  bool Add(JSONValue v) {
    if (frames_.empty()) {
      root_ = std::move(v);
    } else if (frames_.back().object) {
      frames_.back().members.members_.emplace_back(std::move(frames_.back().key), std::move(v));
    } else {
      frames_.back().elements.push_back(std::move(v));
    }
    return true;
  }

  std::string_view text_;
  ReadState* state_;
  std::vector<Frame> frames_;
  JSONValue root_;
  bool failed_ = false;
  size_t fail_at_ = 0;
  const char* fail_what_ = "";
};

// ---- Writer ----------------------------------------------------------------
// The structure is written here, every scalar by nlohmann-json (escapes,
// shortest round-trip numbers, strict UTF-8).

namespace {

void WriteString(std::string& out, const std::string& s) {
  try {
    // Strict handling makes the library throw on malformed UTF-8 instead of replacing or dropping
    // bytes.
    out += Library(s).dump(-1, ' ', false, Library::error_handler_t::strict);
  } catch (const nlohmann::json::type_error&) {
    throw UnsupportedFormatException("The text is not valid UTF-8.");
  }
}

// Appends as it goes, so a throw leaves out partly written; GenerateJSON's string is local and is
// then discarded.
void Write(std::string& out, const JSONValue& v) {
  switch (v.GetKind()) {
    case JSONValue::Kind::Null: out += "null"; break;
    case JSONValue::Kind::Boolean: out += v.AsBoolean() ? "true" : "false"; break;
    case JSONValue::Kind::Integer: out += std::to_string(v.AsInt64()); break;
    case JSONValue::Kind::Double: {
      double d = v.AsDouble();
      // The library would write null.
      if (!std::isfinite(d)) throw UnsupportedFormatException("JSON has no form for an infinite or undefined number.");
      out += Library(d).dump();  // "3.0" stays a number with a fraction when read back
      break;
    }
    case JSONValue::Kind::String: WriteString(out, v.AsString()); break;
    case JSONValue::Kind::Array: {
      out += '[';
      bool first = true;
      for (auto& e : v.AsArray()) {
        if (!first) out += ',';
        first = false;
        Write(out, e);
      }
      out += ']';
      break;
    }
    case JSONValue::Kind::Object: {
      out += '{';
      bool first = true;
      // Members are written in the order Members() gives them, without sorting.
      for (auto& [k, e] : v.AsObject().Members()) {
        if (!first) out += ',';
        first = false;
        WriteString(out, k);
        out += ':';
        Write(out, e);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

JSONValue ParseJSON(std::string_view text) {
  if (!IsValidUTF8(text)) Fail(0, "the text is not valid UTF-8");
  // The library would skip a byte-order mark, and fault some other
  // character that begins with 0xEF inside it; no JSON value begins so.
  if (!text.empty() && text[0] == '\xef') Fail(0, "unexpected character");
  const std::vector<HugeNumber> huge = FindHugeNumbers(text);
  ReadState state{text.data(), huge.data(), huge.data() + huge.size()};
  JSONBuilder builder(text, &state);
  Cursor first{text.data(), &state}, last{text.data() + text.size(), &state};
  if (!Library::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false))
    builder.MarkFailed();
  JSONValue value = builder.Result();
  // The library takes a NUL for the end of the text; the value is whole only
  // when nothing but white space follows it. A NUL inside the value has
  // already been refused (in a string, as a control character).
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) Fail(nul, "unexpected character");
  return value;
}

// The text is compact, with no white space between tokens.
std::string GenerateJSON(const JSONValue& value) {
  std::string out;
  Write(out, value);
  return out;
}
