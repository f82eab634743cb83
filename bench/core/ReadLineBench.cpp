// TextInputStream::ReadLine over one 100 MB line, the best of three runs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FolderItem.h"

int main() {
  namespace fs = std::filesystem;
  // The process number keeps runs going on at the same time from sharing a file.
  fs::path path = fs::temp_directory_path() / ("lumetra-readline-" + std::to_string(::getpid()));
  const size_t size = 100u << 20;
  {
    // The stream's scope ends before the first read, so the file is flushed and closed by then.
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, 'a');
    // Writes 100 blocks of 1 MiB with no line break, so ReadLine has to take in all 104,857,600
    // bytes.
    for (size_t i = 0; i < size / block.size(); ++i) out << block;
  }
  double best = 1e9;
  size_t length = 0;
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    auto stream = TextInputStream::Open(FolderItem(path.string()));
    length = stream->ReadLine().size();
    // The time includes opening the file.
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  fs::remove(path);
  // A short read would make the time meaningless, so no result is printed.
  if (length != size) {
    std::fprintf(stderr, "read %zu bytes of %zu\n", length, size);
    return 1;
  }
  std::printf("readline mb=%zu ms=%.1f\n", size >> 20, best);
  return 0;
}
