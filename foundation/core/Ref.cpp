/*
 * Supplies the less frequent paths of wrapper references: raising on Nil, and opening, filling and
 * closing each thread's block lists.
 */
#include "foundation/core/Ref.h"

#include <new>

#include "platform/core/Exceptions.h"

namespace Foundation {

void ThrowNilObject() { throw NilObjectException(); }

namespace detail {

thread_local constinit BlockLists block_lists = {};

namespace {

struct Flusher {
  ~Flusher() {
    for (std::size_t c = 0; c < kBlockClasses; ++c) {
      while (FreeBlock* b = block_lists.head[c]) {
        block_lists.head[c] = b->next;
        ::operator delete(b);
      }
      block_lists.count[c] = 0;
    }
    // Wrappers freed later on this thread now bypass the lists and go straight to the heap.
    block_lists.closed = true;
  }
};
thread_local Flusher t_flusher;

}  // namespace

void* AllocateWrapperBlockSlow(std::size_t size) {
  std::size_t c = (size + 15) / 16 - 1;
  if (c >= kBlockClasses || block_lists.closed) return ::operator new(size);
  if (!block_lists.open) {
    (void)&t_flusher;  // registers the flush at thread exit
    block_lists.open = true;
  }
  // Rounds up to the full class size so the block can be reused: 40 bytes give class 2, hence 48.
  return ::operator new((c + 1) * 16);
}

}  // namespace detail

}  // namespace Foundation
