// The pieces of a binary property list ("bplist00"), put together by hand
// for the bookmark tests and benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

inline std::string BigEndian(uint64_t value, int size) {
  std::string out(size, '\0');
  for (int i = size - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<char>(value & 0xff);
  return out;
}

// A marker with its length: in the low half, or as the narrowest integer
// after it.
inline std::string Marker(int kind, uint64_t length) {
  if (length < 15) return std::string(1, static_cast<char>((kind << 4) | length));
  int width = length < 0x100 ? 0 : length < 0x10000 ? 1 : length < 0x100000000ULL ? 2 : 3;
  return std::string(1, static_cast<char>((kind << 4) | 0x0f)) + static_cast<char>(0x10 | width) +
         BigEndian(length, 1 << width);
}

inline std::string Ascii(const std::string& text) { return Marker(0x5, text.size()) + text; }

// A dictionary of (key index, value index) entries, references `refSize`
// bytes wide.
inline std::string Dict(const std::vector<std::pair<uint64_t, uint64_t>>& entries, int refSize = 1) {
  std::string out = Marker(0xd, entries.size());
  for (const auto& e : entries) out += BigEndian(e.first, refSize);
  for (const auto& e : entries) out += BigEndian(e.second, refSize);
  return out;
}

}  // namespace test_support
