/*
 * Converts text between UTF-8 and UTF-16 and gives checked access to raw buffers. A String keeps
 * its bytes as they came, and conversion happens only on request, guided by the declared encoding.
 * Malformed input becomes U+FFFD instead of raising, whereas buffer access out of range raises.
 */
#include "foundation/core/String.h"

#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Unicode.h"

namespace Foundation {

namespace {

void AppendUtf16(std::string& out, char16_t unit) {
  out.append(reinterpret_cast<const char*>(&unit), sizeof unit);
}

// Decodes one code point at i; malformed bytes give U+FFFD and advance one.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // The lead byte's high bits give the sequence length; 0 marks a continuation byte or an
  // impossible lead.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead's payload bits. E2 82 AC starts with 2, then grows to 0x82 and 0x20AC.
  char32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF have no UTF-16 form.
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is refused; each of its bytes then
  // yields its own U+FFFD.
  if (cp < kShortest[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return 0xFFFD;
  }
  i += n;
  return cp;
}

}  // namespace

String String::FromBytes(std::string bytes, std::optional<TextEncoding> encoding) {
  String s(std::move(bytes));
  s.encoding_ = encoding;
  return s;
}

String String::FromCFString(id string) { return String(objc::Utf8Of(string)); }

String String::FromCString(const char* text) { return String(text ? text : ""); }

std::string String::ToUTF8() const {
  // A missing encoding also differs from UTF16, so those bytes pass through unchecked.
  if (encoding_ != TextEncoding::UTF16) return bytes_;
  std::string out;
  const std::size_t units = bytes_.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char16_t u;
    std::memcpy(&u, bytes_.data() + 2 * i, 2);
    char32_t c = u;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char16_t v;
      std::memcpy(&v, bytes_.data() + 2 * (i + 1), 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step skips the low half.
        c = 0x10000 + ((c - 0xD800) << 10) + (v - 0xDC00);
        ++i;
      } else {
        // The index stays on the unpaired high half, so the following unit is still read on its
        // own.
        c = 0xFFFD;
      }
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUTF8(out, c);
  }
  return out;
}

String String::ToUTF16() const {
  if (encoding_ == TextEncoding::UTF16) return *this;
  std::string out;
  for (std::size_t i = 0; i < bytes_.size();) {
    char32_t c = NextCodePoint(bytes_, i);
    if (c >= 0x10000) {
      // The reverse split: 0x1F600 leaves 0xF600, whose upper bits give D83D and whose low ten
      // bits give DE00.
      c -= 0x10000;
      AppendUtf16(out, static_cast<char16_t>(0xD800 + (c >> 10)));
      AppendUtf16(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      AppendUtf16(out, static_cast<char16_t>(c));
    }
  }
  return FromBytes(std::move(out), TextEncoding::UTF16);
}

CFString::CFString(const String& text)
    : objc::TempString(text.Bytes().data(), text.Bytes().size(),
                       text.Encoding() == TextEncoding::UTF16 ? kUTF16LittleEndian : kUTF8) {}

void MemoryBlock::Constructor(std::size_t size) {
  // A separate flag is tested because a block made with size 0 would otherwise look unmade.
  if (made_) throw RuntimeException("MemoryBlock.Constructor: the block is made already.");
  bytes_.assign(size, 0);
  made_ = true;
}

uint8_t MemoryBlock::Byte(std::size_t offset) const {
  if (offset >= bytes_.size()) throw OutOfBoundsException();
  return bytes_[offset];
}

void MemoryBlock::SetByte(std::size_t offset, uint8_t value) {
  if (offset >= bytes_.size()) throw OutOfBoundsException();
  bytes_[offset] = value;
}

void* MemoryBlock::Ptr(std::size_t offset) const {
  // Testing the offset first keeps the unsigned subtraction from wrapping. With 16 bytes and
  // 8-byte pointers, offset 8 passes and 9 raises.
  if (offset > bytes_.size() || bytes_.size() - offset < sizeof(void*)) throw OutOfBoundsException();
  void* p;
  // memcpy allows offsets that are not aligned for a pointer.
  std::memcpy(&p, bytes_.data() + offset, sizeof p);
  return p;
}

void MemoryBlock::SetPtr(std::size_t offset, void* value) {
  if (offset > bytes_.size() || bytes_.size() - offset < sizeof(void*)) throw OutOfBoundsException();
  std::memcpy(bytes_.data() + offset, &value, sizeof value);
}

String MemoryBlock::StringValue(TextEncoding encoding) const {
  // Copies the bytes, so later writes to the block do not change the String.
  return String::FromBytes(std::string(bytes_.begin(), bytes_.end()), encoding);
}

}  // namespace Foundation
