/*
 * Checks bytes against the UTF-8 rules and turns them into text, either refusing malformed input
 * or patching it. Both ways rest on one helper that measures the sequence at a position, so they
 * agree on what is well-formed. The strict path validates everything before it copies; the
 * replacing path copies well-formed runs whole and puts U+FFFD between them.
 */
#include "platform/core/UTF8.h"

#include <cstdint>
#include <cstring>

#include "platform/core/Exceptions.h"

namespace {

// The length of the well-formed sequence at p, or 0 when none starts there.
size_t SequenceLength(const unsigned char* p, const unsigned char* end) {
  unsigned char c = *p;
  if (c < 0x80) return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // Tested before p[1] is read, so a sequence cut off by the end, such as E2 82, gives 0.
  if (static_cast<size_t>(end - p) < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace

bool IsValidUTF8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    size_t len = SequenceLength(p, end);
    if (len == 0) return false;
    p += len;
  }
  return true;
}

std::string DecodeUTF8(std::string_view bytes) {
  if (!IsValidUTF8(bytes)) throw UnsupportedFormatException("The text is not valid UTF-8.");
  return std::string(bytes);
}

std::string DecodeUTF8Replacing(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  std::string out;
  out.reserve(bytes.size());
  const auto* run = p;  // start of the well-formed run not yet copied
  while (p < end) {
    // ASCII eight bytes at a time.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p == end) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    size_t len = SequenceLength(p, end);
    if (len != 0) {
      p += len;
      continue;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    out += "\xEF\xBF\xBD";  // U+FFFD
    // Only one byte is skipped, so E2 82 41 becomes two U+FFFD and then "A": the stray 82 is
    // judged on its own.
    run = ++p;
  }
  out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
  return out;
}
