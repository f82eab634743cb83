#include "platform/framework/net/JSON.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Exceptions.h"
#include "platform/core/Unicode.h"
#include "platform/core/UTF8.h"

// ---- JSONObject ------------------------------------------------------------

const JSONValue* JSONObject::Find(std::string_view key) const {
  for (auto& m : members_)
    if (m.first == key) return &m.second;
  return nullptr;
}

const JSONValue& JSONObject::Value(std::string_view key) const {
  if (auto* v = Find(key)) return *v;
  throw OutOfBoundsException("The JSON object has no member \"" + std::string(key) + "\".");
}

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

[[noreturn]] void Mismatch(const char* wanted, JSONValue::Kind got) {
  throw TypeMismatchException(std::string("Expected ") + wanted + " in JSON, found " + KindName(got) + ".");
}

}  // namespace

bool JSONValue::AsBoolean() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  Mismatch("a Boolean", GetKind());
}
int64_t JSONValue::AsInt64() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  Mismatch("an integer", GetKind());
}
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
  if (auto* a = std::get_if<std::shared_ptr<Array>>(&v_)) return **a;
  Mismatch("an array", GetKind());
}
const JSONObject& JSONValue::AsObject() const& {
  if (auto* o = std::get_if<std::shared_ptr<JSONObject>>(&v_)) return **o;
  Mismatch("an object", GetKind());
}
std::string JSONValue::AsString() && { return static_cast<const JSONValue&>(*this).AsString(); }
JSONValue::Array JSONValue::AsArray() && { return static_cast<const JSONValue&>(*this).AsArray(); }
JSONObject JSONValue::AsObject() && { return static_cast<const JSONValue&>(*this).AsObject(); }

// ---- Reader ----------------------------------------------------------------

namespace {

constexpr int kMaxDepth = 256;

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  JSONValue Document() {
    if (!IsValidUTF8(s_)) Fail("the text is not valid UTF-8");
    SkipSpace();
    JSONValue v = Value(0);
    SkipSpace();
    if (pos_ != s_.size()) Fail("unexpected text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw InvalidJSONException("Invalid JSON at offset " + std::to_string(pos_) + ": " + what + ".");
  }
  bool AtEnd() const { return pos_ >= s_.size(); }
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  void SkipSpace() {
    while (!AtEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  void Expect(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) Fail("unexpected character");
    pos_ += word.size();
  }

  JSONValue Value(int depth) {
    if (depth > kMaxDepth) Fail("nesting too deep");
    switch (Peek()) {
      case '{': return Object(depth);
      case '[': return ArrayValue(depth);
      case '"': return JSONValue(String());
      case 't': Expect("true"); return JSONValue(true);
      case 'f': Expect("false"); return JSONValue(false);
      case 'n': Expect("null"); return JSONValue(nullptr);
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return Number();
        Fail(AtEnd() ? "unexpected end of text" : "unexpected character");
    }
  }

  JSONValue Object(int depth) {
    ++pos_;  // {
    JSONObject obj;
    SkipSpace();
    if (Peek() == '}') {
      ++pos_;
      return JSONValue(std::move(obj));
    }
    for (;;) {
      SkipSpace();
      if (Peek() != '"') Fail("expected a member name");
      size_t at = pos_;
      std::string key = String();
      // A repeated name has no single meaning; refuse it.
      if (obj.HasKey(key)) {
        pos_ = at;
        Fail("repeated member name");
      }
      SkipSpace();
      if (Peek() != ':') Fail("expected ':'");
      ++pos_;
      SkipSpace();
      JSONValue v = Value(depth + 1);
      obj.Set(std::move(key), std::move(v));
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == '}') {
        ++pos_;
        return JSONValue(std::move(obj));
      }
      Fail(AtEnd() ? "unexpected end of text" : "expected ',' or '}'");
    }
  }

  JSONValue ArrayValue(int depth) {
    ++pos_;  // [
    JSONValue::Array arr;
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      return JSONValue(std::move(arr));
    }
    for (;;) {
      SkipSpace();
      arr.push_back(Value(depth + 1));
      SkipSpace();
      if (Peek() == ',') {
        ++pos_;
        continue;
      }
      if (Peek() == ']') {
        ++pos_;
        return JSONValue(std::move(arr));
      }
      Fail(AtEnd() ? "unexpected end of text" : "expected ',' or ']'");
    }
  }

  unsigned Hex4() {
    if (s_.size() - pos_ < 4) Fail("truncated escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else Fail("bad \\u escape");
    }
    return v;
  }

  std::string String() {
    ++pos_;  // "
    std::string out;
    for (;;) {
      if (AtEnd()) Fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) Fail("control character in string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      ++pos_;
      if (AtEnd()) Fail("unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("unpaired surrogate");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (s_.substr(pos_, 2) != "\\u") Fail("unpaired surrogate");
            pos_ += 2;
            unsigned lo = Hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) Fail("unpaired surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          AppendUTF8(out, cp);
          break;
        }
        default: --pos_; Fail("bad escape");
      }
    }
  }

  JSONValue Number() {
    size_t start = pos_;
    bool integral = true;
    if (Peek() == '-') ++pos_;
    if (Peek() == '0') {
      ++pos_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      while (Peek() >= '0' && Peek() <= '9') ++pos_;
    } else {
      Fail("bad number");
    }
    if (Peek() == '.') {
      integral = false;
      ++pos_;
      if (!(Peek() >= '0' && Peek() <= '9')) Fail("bad number");
      while (Peek() >= '0' && Peek() <= '9') ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integral = false;
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (!(Peek() >= '0' && Peek() <= '9')) Fail("bad number");
      while (Peek() >= '0' && Peek() <= '9') ++pos_;
    }
    std::string_view digits = s_.substr(start, pos_ - start);
    if (integral) {
      int64_t i = 0;
      auto r = std::from_chars(digits.data(), digits.data() + digits.size(), i);
      if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return JSONValue(i);
      // Out of the 64-bit range: kept as an approximate number, never as a
      // wrong integer.
    }
    double d = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (r.ptr != digits.data() + digits.size()) Fail("bad number");
    // from_chars reports out-of-range values; JSON allows them as numbers.
    if (r.ec == std::errc::result_out_of_range) d = std::strtod(std::string(digits).c_str(), nullptr);
    return JSONValue(d);
  }

  std::string_view s_;
  size_t pos_ = 0;
};

// ---- Writer ----------------------------------------------------------------

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void Write(std::string& out, const JSONValue& v) {
  switch (v.GetKind()) {
    case JSONValue::Kind::Null: out += "null"; break;
    case JSONValue::Kind::Boolean: out += v.AsBoolean() ? "true" : "false"; break;
    case JSONValue::Kind::Integer: out += std::to_string(v.AsInt64()); break;
    case JSONValue::Kind::Double: {
      double d = v.AsDouble();
      if (!std::isfinite(d)) throw UnsupportedFormatException("JSON has no form for an infinite or undefined number.");
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      std::string_view text(buf, r.ptr - buf);
      out += text;
      // Keep it a number with a fraction when read back.
      if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
      break;
    }
    case JSONValue::Kind::String:
      if (!IsValidUTF8(v.AsString())) throw UnsupportedFormatException("The text is not valid UTF-8.");
      WriteString(out, v.AsString());
      break;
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
      for (auto& [k, e] : v.AsObject().Members()) {
        if (!first) out += ',';
        first = false;
        if (!IsValidUTF8(k)) throw UnsupportedFormatException("The text is not valid UTF-8.");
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

JSONValue ParseJSON(std::string_view text) { return Reader(text).Document(); }

std::string GenerateJSON(const JSONValue& value) {
  std::string out;
  Write(out, value);
  return out;
}
