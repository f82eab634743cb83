// JSON values with a strict reader and a writer, a thin layer over
// nlohmann-json. Integers stay exact 64-bit values; objects keep the order
// their members were set in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class JSONValue;

// A string-keyed dictionary of JSON values; keys are unique.
class JSONObject {
 public:
  bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
  // The member's value; raises OutOfBoundsException when the key is absent.
  const JSONValue& Value(std::string_view key) const;
  // Adds the member, or replaces the value of an existing key in place.
  void Set(std::string key, JSONValue value);
  const JSONValue* Find(std::string_view key) const;
  size_t Count() const { return members_.size(); }
  const std::vector<std::pair<std::string, JSONValue>>& Members() const { return members_; }

 private:
  friend class JSONBuilder;  // the reader, which checks names itself
  std::vector<std::pair<std::string, JSONValue>> members_;
};

class JSONValue {
 public:
  enum class Kind { Null, Boolean, Integer, Double, String, Array, Object };
  using Array = std::vector<JSONValue>;

  JSONValue() = default;  // null
  JSONValue(std::nullptr_t) {}
  JSONValue(bool b) : v_(b) {}
  JSONValue(int i) : v_(static_cast<int64_t>(i)) {}
  JSONValue(int64_t i) : v_(i) {}
  JSONValue(double d) : v_(d) {}
  JSONValue(const char* s) : v_(std::string(s)) {}
  JSONValue(std::string s) : v_(std::move(s)) {}
  JSONValue(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  JSONValue(JSONObject o) : v_(std::make_shared<JSONObject>(std::move(o))) {}

  Kind GetKind() const { return static_cast<Kind>(v_.index()); }
  bool IsNull() const { return GetKind() == Kind::Null; }

  // Typed access; each raises TypeMismatchException for another kind.
  // AsInt64 takes JSON integers only (no fraction, no exponent, in range).
  bool AsBoolean() const;
  int64_t AsInt64() const;
  double AsDouble() const;  // integers too
  // On a temporary (ParseJSON(text).AsObject()) they answer a copy, so a
  // reference to the result never outlives the value.
  const std::string& AsString() const&;
  const Array& AsArray() const&;
  const JSONObject& AsObject() const&;
  std::string AsString() &&;
  Array AsArray() &&;
  JSONObject AsObject() &&;

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<JSONObject>>
      v_;
};

// Parses UTF-8 JSON text (RFC 8259, nothing more). Any scalar, array or
// object is a value; text that is not JSON raises InvalidJSONException,
// whose message gives the offset but never quotes the text.
JSONValue ParseJSON(std::string_view text);

// Compact JSON text in UTF-8. Non-finite numbers raise
// UnsupportedFormatException.
std::string GenerateJSON(const JSONValue& value);
