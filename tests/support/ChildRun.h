// Checks that need a fresh process: a death test (threadsafe style) starts
// the test binary again, with the environment set around EXPECT_EXIT, so
// what the process reads at start (TZ, GNUstep's zone) is what the test set.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Sets (or, for a null value, unsets) variables; puts the old ones back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The checks of a child: each failure is printed; Finish ends the child
// with 0 and "child checks passed" when there was none.
class ChildChecks {
 public:
  void Expect(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what.c_str());
    failed_ = true;
  }
  [[noreturn]] void Finish() {
    if (!failed_) std::fprintf(stderr, "child checks passed\n");
    std::fflush(stderr);
    std::_Exit(failed_ ? 1 : 0);
  }

 private:
  bool failed_ = false;
};

}  // namespace test_support
