// Wrapper references. A Ref<T> is a shared reference to a wrapper; the empty
// one is Nil. Using a Nil reference (->, *) raises NilObjectException with no
// message: that is the receiver test of every wrapper member.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Foundation {

struct NilType {
  explicit constexpr NilType(int) {}
};
inline constexpr NilType Nil{0};

[[noreturn]] void ThrowNilObject();

namespace detail {
// Wrapper blocks (object and count together) come from small per-thread
// free lists: a wrapper made and dropped per message is the common case.
inline constexpr std::size_t kBlockClasses = 16;  // blocks of 16, 32, ... 256 bytes
inline constexpr unsigned kBlocksKept = 32;       // per class and thread; the rest go back to the heap
struct FreeBlock {
  FreeBlock* next;
};
// Trivially destructible, so it stays readable while the thread (or the
// process) ends; a flush at thread exit hands the blocks back and closes it.
struct BlockLists {
  FreeBlock* head[kBlockClasses];
  unsigned count[kBlockClasses];
  bool closed;
  bool open;  // the flush at thread exit is registered
};
extern thread_local constinit BlockLists block_lists;
void* AllocateWrapperBlockSlow(std::size_t size);

inline void* AllocateWrapperBlock(std::size_t size) {
  std::size_t c = (size + 15) / 16 - 1;
  BlockLists& lists = block_lists;
  if (c < kBlockClasses && lists.open && !lists.closed) {
    if (FreeBlock* b = lists.head[c]) {
      lists.head[c] = b->next;
      --lists.count[c];
      return b;
    }
  }
  return AllocateWrapperBlockSlow(size);
}

inline void FreeWrapperBlock(void* block, std::size_t size) noexcept {
  std::size_t c = (size + 15) / 16 - 1;
  BlockLists& lists = block_lists;
  if (c < kBlockClasses && lists.open && !lists.closed && lists.count[c] < kBlocksKept) {
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count[c];
    return;
  }
  ::operator delete(block);
}

template <class T>
struct WrapperAllocator {
  using value_type = T;
  WrapperAllocator() noexcept = default;
  template <class U>
  WrapperAllocator(const WrapperAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= 16);
    return static_cast<T*>(AllocateWrapperBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeWrapperBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const WrapperAllocator<U>&) const noexcept {
    return true;
  }
};
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(NilType) noexcept {}
  Ref(std::nullptr_t) noexcept {}
  explicit Ref(std::shared_ptr<T> p) noexcept : p_(std::move(p)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) noexcept : p_(other.shared()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(Ref<U>&& other) noexcept : p_(std::move(other).shared()) {}

  T* operator->() const {
    if (!p_) ThrowNilObject();
    return p_.get();
  }
  T& operator*() const {
    if (!p_) ThrowNilObject();
    return *p_;
  }
  T* get() const noexcept { return p_.get(); }
  const std::shared_ptr<T>& shared() const& noexcept { return p_; }
  std::shared_ptr<T> shared() && noexcept { return std::move(p_); }
  // True for a live reference; a wrapper around nil is still a reference.
  explicit operator bool() const noexcept { return p_ != nullptr; }
  void reset() noexcept { p_.reset(); }

 private:
  std::shared_ptr<T> p_;
};

// A wrapper whose C++ object exists but no Constructor has run: it wraps nil.
// The form "made first" starts here, then gives the answer to Constructor.
template <class T>
Ref<T> Blank() {
  return Ref<T>(std::allocate_shared<T>(detail::WrapperAllocator<T>()));
}

// New<T>(args...) makes the wrapper, then runs the Constructor overload that
// matches the arguments: New<T>() allocs and inits, New<T>(ptr, false)
// retains ptr, New<T>(ptr, true) adopts it.
template <class T, class... A>
Ref<T> New(A&&... args) {
  Ref<T> r = Blank<T>();
  r.get()->Constructor(std::forward<A>(args)...);
  return r;
}

// A conversion from a value: a blank wrapper given the value through its
// Operator_Convert(value), for instance Convert<NSString>(String("text")).
template <class T, class V>
Ref<T> Convert(V&& value) {
  Ref<T> r = Blank<T>();
  r.get()->Operator_Convert(std::forward<V>(value));
  return r;
}

// The wrapper as another class of the C++ hierarchy, or Nil.
template <class T, class U>
Ref<T> Cast(const Ref<U>& r) {
  return Ref<T>(std::dynamic_pointer_cast<T>(r.shared()));
}

// Comparison of references. Wrappers compare through Operator_Compare of the
// left side's static class (the string wrapper's own comparison when both are
// string references); a Nil reference equals Nil without any call, and Nil
// against a wrapper asks the wrapper. Other referenced types compare by address.
template <class A, class B>
int64_t Compare(const Ref<A>& a, const Ref<B>& b) {
  if constexpr (requires { a.get()->Operator_Compare(b); } &&
                requires { b.get()->Operator_Compare(a); }) {
    if (!a) {
      if (!b) return 0;
      return -b.get()->Operator_Compare(a);
    }
    return a.get()->Operator_Compare(b);
  } else {
    const void* pa = a.get();
    const void* pb = b.get();
    return pa == pb ? 0 : (pa < pb ? -1 : 1);
  }
}

template <class A, class B>
bool operator==(const Ref<A>& a, const Ref<B>& b) {
  return Compare(a, b) == 0;
}
template <class A>
bool operator==(const Ref<A>& a, NilType) {
  return Compare(a, Ref<A>()) == 0;
}
template <class A>
bool operator==(const Ref<A>& a, std::nullptr_t) {
  return Compare(a, Ref<A>()) == 0;
}
template <class A, class B>
std::strong_ordering operator<=>(const Ref<A>& a, const Ref<B>& b) {
  return Compare(a, b) <=> 0;
}

}  // namespace Foundation
