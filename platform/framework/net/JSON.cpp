/*
 * Turns JSON text into a tree of JSONValue and such a tree back into text, with typed accessors
 * that throw when a value is of another kind. On reading, the library's callbacks drive a builder
 * that keeps a stack of open arrays and objects; a container becomes a value when it closes and is
 * then added to the one around it. The cursor and the builder share one pointer into the text,
 * which gives refusals their offset. A refusal is recorded first and thrown only when the result
 * is asked for. Writing walks the tree recursively into a single string.
 */
#include "platform/framework/net/JSON.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

namespace {

// Counts open containers: the 256th may open, the 257th is refused. This also bounds how deep
// Write recurses on a parsed value.
constexpr size_t kMaxDepth = 256;

using Library = nlohmann::json;

// A pointer that remembers, in *seen, how far the library has read: our own
// refusals (a repeated name, too deep) need an offset too.
struct Cursor {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p;
  // Every copy of a cursor points at the same variable, so the position is kept even when the
  // library copies its iterators.
  const char** seen;
  reference operator*() const { return *p; }
  Cursor& operator++() {
    *seen = ++p;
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

}  // namespace

// The callbacks follow the library's SAX interface: returning true goes on, returning false stops
// the parse.
class JSONBuilder {
 public:
  using number_integer_t = Library::number_integer_t;
  using number_unsigned_t = Library::number_unsigned_t;
  using number_float_t = Library::number_float_t;
  using string_t = Library::string_t;
  using binary_t = Library::binary_t;

  JSONBuilder(std::string_view text, const char** seen) : text_(text), seen_(seen) {}

  bool null() { return Add(JSONValue(nullptr)); }
  bool boolean(bool b) { return Add(JSONValue(b)); }
  bool number_integer(number_integer_t i) { return Add(JSONValue(static_cast<int64_t>(i))); }
  // 9223372036854775807 is still an integer; 9223372036854775808 becomes a double.
  bool number_unsigned(number_unsigned_t u) {
    // Past the 64-bit range: an approximate number, never a wrong integer.
    if (u > static_cast<number_unsigned_t>(INT64_MAX)) return Add(JSONValue(static_cast<double>(u)));
    return Add(JSONValue(static_cast<int64_t>(u)));
  }
  bool number_float(number_float_t d, const string_t&) { return Add(JSONValue(static_cast<double>(d))); }
  bool string(string_t& s) { return Add(JSONValue(std::move(s))); }
  bool binary(binary_t&) { return Refuse(Read(), "unexpected character"); }
  bool start_object(size_t) { return Open(true); }
  bool key(string_t& name) {
    // The library reports a name only inside an object, so a frame is open. The set takes its own
    // copy, which leaves name free to be moved below.
    Frame& f = frames_.back();
    // A repeated name has no single meaning; refuse it, at its opening quote.
    if (!f.names.insert(name).second) return Refuse(KeyStart(), "repeated member name");
    f.key = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(size_t) { return Open(false); }
  bool end_array() { return Close(); }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // position counts the character the library stopped at (the end, too).
    size_t at = position > 0 ? position - 1 : 0;
    if (e.id == 406) {  // a number past a double's range: refused at its first character
      // Walks back over the characters a number can have: for [1e999] it stops at offset 1, just
      // after the bracket.
      size_t start = std::min(at, text_.size());
      while (start > 0 && std::string_view("0123456789+-.eE").find(text_[start - 1]) != std::string_view::npos)
        --start;
      return Refuse(start, "number out of range");
    }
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

  // The number of bytes consumed so far, so the last one read is at Read() - 1.
  size_t Read() const { return static_cast<size_t>(*seen_ - text_.data()); }
  // The opening quote of the name just read (the library stops after its closing one).
  size_t KeyStart() const {
    // For {"a":1,"a":2} the second name ends with Read() at 10; the scan starts from its closing
    // quote at 9 and returns 7.
    size_t i = Read();
    if (i == 0) return 0;
    --i;  // the closing quote
    while (i > 0) {
      --i;
      if (text_[i] != '"') continue;
      // An odd number of backslashes before a quote means it is escaped and belongs to the name,
      // so the scan goes on.
      size_t slashes = 0;
      while (slashes < i && text_[i - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) return i;
    }
    return 0;
  }
  bool Refuse(size_t offset, const char* what) {
    // The first refusal wins; otherwise MarkFailed, which runs after any stopped parse, would
    // replace a precise message with a general one.
    if (!failed_) {
      failed_ = true;
      fail_at_ = offset;
      fail_what_ = what;
    }
    return false;
  }
  bool Open(bool object) {
    // Tested before the push, so the offset is that of the bracket just read.
    if (frames_.size() >= kMaxDepth) return Refuse(Read() > 0 ? Read() - 1 : 0, "nesting too deep");
    frames_.push_back(Frame{object, {}, {}, {}, {}});
    return true;
  }
  bool Close() {
    // The frame must be off the stack before Add runs, so that the finished container goes into
    // its parent and not into itself.
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    return f.object ? Add(JSONValue(std::move(f.members))) : Add(JSONValue(std::move(f.elements)));
  }
  bool Add(JSONValue v) {
    // With no container open, this is the top-level value.
    if (frames_.empty()) {
      root_ = std::move(v);
    } else if (frames_.back().object) {
      // Appends without the search that Set makes, since key() has already refused repeated names.
      frames_.back().members.members_.emplace_back(std::move(frames_.back().key), std::move(v));
    } else {
      frames_.back().elements.push_back(std::move(v));
    }
    return true;
  }

  std::string_view text_;
  const char** seen_;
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
  // The library would skip a byte-order mark; RFC 8259 text has none.
  if (text.substr(0, 3) == "\xef\xbb\xbf") Fail(0, "unexpected character");
  // Starts at the beginning of the text, so Read() is 0 until the library advances a cursor.
  const char* seen = text.data();
  JSONBuilder builder(text, &seen);
  Cursor first{text.data(), &seen}, last{text.data() + text.size(), &seen};
  // The last two arguments refuse anything but white space after the value, and refuse comments.
  // Empty text fails as an unexpected end at offset 0.
  if (!Library::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false))
    builder.MarkFailed();
  return builder.Result();
}

// The text is compact, with no white space between tokens.
std::string GenerateJSON(const JSONValue& value) {
  std::string out;
  Write(out, value);
  return out;
}
