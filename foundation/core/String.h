// The framework's text and buffer services used by the wrappers. Text in the
// rest of the system is UTF-8 std::string; String adds the text encoding,
// which a String made from raw bytes may lack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/Ref.h"
#include "platform/objc/Messaging.h"
#include "platform/objc/Runtime.h"

namespace Foundation {

enum class TextEncoding {
  UTF8,
  UTF16,  // host order (little endian)
};

class String {
 public:
  String() = default;  // the empty text, UTF-8
  String(const char* utf8) : bytes_(utf8 ? utf8 : "") {}
  String(std::string utf8) : bytes_(std::move(utf8)) {}
  String(std::string_view utf8) : bytes_(utf8) {}

  // Bytes as they are, declared in `encoding` (none: an encoding-less String).
  static String FromBytes(std::string bytes, std::optional<TextEncoding> encoding);
  // The text of a Cocoa string; "" for nil.
  static String FromCFString(id string);
  // The text of a zero-terminated C string; "" for null.
  static String FromCString(const char* text);

  std::optional<TextEncoding> Encoding() const { return encoding_; }
  const std::string& Bytes() const { return bytes_; }
  bool IsEmpty() const { return bytes_.empty(); }

  // The text as UTF-8; an encoding-less String gives its bytes unchanged.
  std::string ToUTF8() const;
  operator std::string() const { return ToUTF8(); }
  // The text converted to UTF-16.
  String ToUTF16() const;
  // The bytes followed by a zero byte.
  const char* CString() const { return bytes_.c_str(); }

  // Equal texts (compared as UTF-8).
  friend bool operator==(const String& a, const String& b) { return a.ToUTF8() == b.ToUTF8(); }

 private:
  std::string bytes_;
  std::optional<TextEncoding> encoding_ = TextEncoding::UTF8;
};

// String to CFString: a new Cocoa string holding the String's text, owned by
// this object for one message and released after it. An encoding-less String
// crosses as UTF-8 (Latin-1 when its bytes are not UTF-8).
class CFString : public objc::TempString {
 public:
  explicit CFString(const String& text);
};

// A zero-filled byte buffer; its address stays valid while it lives.
// Reached through Ref<MemoryBlock> (New<MemoryBlock>(size)), so Nil tests apply.
class MemoryBlock {
 public:
  MemoryBlock() = default;
  // Once only: the bytes never move while the block lives (data objects may
  // read them in place), so a second call raises RuntimeException.
  void Constructor(std::size_t size);
  std::size_t Size() const { return bytes_.size(); }
  void* Data() { return bytes_.data(); }
  const void* Data() const { return bytes_.data(); }
  // Reads and writes outside the buffer raise OutOfBoundsException.
  uint8_t Byte(std::size_t offset) const;
  void SetByte(std::size_t offset, uint8_t value);
  void* Ptr(std::size_t offset) const;
  void SetPtr(std::size_t offset, void* value);
  // All the bytes as a String declared in `encoding`.
  String StringValue(TextEncoding encoding) const;

 private:
  std::vector<uint8_t> bytes_;
  bool made_ = false;
};

}  // namespace Foundation
