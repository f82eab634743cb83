// A 1 MiB object of 40,000 members read and written, the best of five runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/framework/net/JSON.h"

namespace {

std::string LargeObject(size_t members, size_t bytes) {
  std::string text = "{";
  for (size_t i = 0; i < members; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "\"member%06zu\":", i);
    if (i) text += ',';
    text += key;
    // Even members hold a short text and odd ones a number, so both kinds are exercised: member 1
    // is 7919, member 3 is 23757.
    text += i % 2 ? std::to_string(i * 7919) : "\"value\"";
  }
  // The padding goes in before this brace as one more member. Its fixed characters number 9, eight
  // before the filler and one closing quote, so the total comes to exactly the bytes asked for.
  // The gap to fill must be at least 9.
  text += '}';
  // Pad the last member's text to the size asked for.
  if (text.size() < bytes) text.insert(text.size() - 1, ",\"pad\":\"" + std::string(bytes - text.size() - 9, 'p') + "\"");
  return text;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
  const std::string text = LargeObject(40000, 1 << 20);
  // Starting values far above any real time, so the first round replaces them.
  double read = 1e9, write = 1e9;
  size_t count = 0;
  for (int round = 0; round < 5; ++round) {
    auto start = std::chrono::steady_clock::now();
    JSONValue value = ParseJSON(text);
    auto parsed = std::chrono::steady_clock::now();
    std::string back = GenerateJSON(value);
    auto written = std::chrono::steady_clock::now();
    read = std::min(read, Milliseconds(parsed - start));
    write = std::min(write, Milliseconds(written - parsed));
    count = value.AsObject().Count();
    // The input has no blanks between tokens, so compact output has the same length. Only sizes
    // are compared, which keeps the check cheap and outside both timed spans.
    if (back.size() != text.size()) {
      std::fprintf(stderr, "written text differs in size\n");
      return 1;
    }
  }
  std::printf("%zu bytes, %zu members\n", text.size(), count);
  std::printf("json read=%.1fms write=%.1fms\n", read, write);
  return 0;
}
