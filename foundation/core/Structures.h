// Copies of Cocoa's geometry and range structures, laid out exactly as Cocoa
// lays them out: they travel to and from messages by value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Foundation {

struct NSPoint {
  double x = 0;
  double y = 0;
};
struct NSSize {
  double width = 0;
  double height = 0;
};
struct NSRect {
  NSPoint origin;
  NSSize size;
};
struct NSRange {
  uint64_t location = 0;
  uint64_t length = 0;
};

static_assert(sizeof(NSPoint) == 16 && offsetof(NSPoint, y) == 8);
static_assert(sizeof(NSSize) == 16 && offsetof(NSSize, height) == 8);
static_assert(sizeof(NSRect) == 32 && offsetof(NSRect, size) == 16);
static_assert(sizeof(NSRange) == 16 && offsetof(NSRange, length) == 8);

// Cocoa's "compare:" answers, unchanged.
enum class NSComparisonResult : int64_t {
  NSOrderedAscending = -1,
  NSOrderedSame = 0,
  NSOrderedDescending = 1,
};

}  // namespace Foundation
