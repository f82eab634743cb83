#include "foundation/core/Ref.h"

#include <new>

#include "platform/core/Exceptions.h"

namespace Foundation {

void ThrowNilObject() { throw NilObjectException(); }

namespace detail {

namespace {

constexpr std::size_t kClasses = 16;  // blocks of 16, 32, ... 256 bytes
constexpr unsigned kKept = 32;        // per class and thread; the rest go back to the heap

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so it stays readable while the thread (or the
// process) ends; Flusher hands the blocks back and closes the lists.
struct Lists {
  FreeBlock* head[kClasses];
  unsigned count[kClasses];
  bool closed;
  bool flusher_set;
};
thread_local Lists t_lists;

struct Flusher {
  ~Flusher() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* b = t_lists.head[c]) {
        t_lists.head[c] = b->next;
        ::operator delete(b);
      }
      t_lists.count[c] = 0;
    }
    t_lists.closed = true;
  }
};
thread_local Flusher t_flusher;

}  // namespace

void* AllocateWrapperBlock(std::size_t size) {
  std::size_t c = (size + 15) / 16 - 1;
  if (c < kClasses && !t_lists.closed) {
    if (FreeBlock* b = t_lists.head[c]) {
      t_lists.head[c] = b->next;
      --t_lists.count[c];
      return b;
    }
    if (!t_lists.flusher_set) {
      t_lists.flusher_set = true;
      (void)&t_flusher;  // registers the flush at thread exit
    }
    return ::operator new((c + 1) * 16);
  }
  return ::operator new(size);
}

void FreeWrapperBlock(void* block, std::size_t size) noexcept {
  std::size_t c = (size + 15) / 16 - 1;
  if (c < kClasses && !t_lists.closed && t_lists.flusher_set && t_lists.count[c] < kKept) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = t_lists.head[c];
    t_lists.head[c] = b;
    ++t_lists.count[c];
    return;
  }
  ::operator delete(block);
}

}  // namespace detail

}  // namespace Foundation
