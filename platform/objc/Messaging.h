// Sending Objective-C messages from C++ over GCC's libobjc, which has no
// objc_msgSend: the method is looked up and called through a function pointer
// of the exact Cocoa types. Like Runtime.h, this header never includes
// <objc/*.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/objc/Runtime.h"

namespace objc {

// Cocoa's scalar types at their exact widths (LP64).
using BOOL = unsigned char;
using NSInteger = long;
using NSUInteger = unsigned long;
inline constexpr BOOL YES = 1;
inline constexpr BOOL NO = 0;
inline constexpr NSUInteger NSNotFound = static_cast<NSUInteger>(static_cast<NSInteger>(~0UL >> 1));

using IMP = void (*)();

namespace detail {
// Per thread, by the name's address. A hit compares the text too, unless
// the name lies in the program's own read-only data (its string literals),
// so a buffer that now holds another name misses.
struct CachedSelector {
  const char* address;
  const char* text;  // the process-wide table's copy
  SEL sel;
  bool constant;
};
inline constexpr std::size_t kSelectorSlots = 256;  // 8 KiB per thread
extern thread_local constinit CachedSelector selector_cache[kSelectorSlots];
SEL FillSelector(CachedSelector& slot, const char* name);
}  // namespace detail

// The SEL sel_registerName gives for the name, from a cache: a registered
// selector never changes or goes away. The name's text decides, not its
// address (a reused buffer is fine); safe from any thread.
inline SEL Selector(const char* name) {
  auto bits = reinterpret_cast<std::uintptr_t>(name);
  detail::CachedSelector& slot = detail::selector_cache[((bits ^ (bits >> 10)) * 0x9E3779B97F4A7C15ull) >> 56];
  if (slot.address == name && name != nullptr && (slot.constant || std::strcmp(slot.text, name) == 0))
    return slot.sel;
  return detail::FillSelector(slot, name);
}
}  // namespace objc

extern "C" objc::IMP objc_msg_lookup(id receiver, SEL selector);

namespace objc {

// objc_msg_lookup; never answers null (the runtime forwards unknown selectors).
inline IMP Lookup(id receiver, SEL selector) { return objc_msg_lookup(receiver, selector); }

// Foundation's own lookup functions.
Class ClassFromString(id name);   // NSClassFromString
SEL SelectorFromString(id name);  // NSSelectorFromString (nil gives nil)
id StringFromClass(Class cls);    // NSStringFromClass, not retained
const char* ClassName(Class cls); // class_getName; "" for nil

namespace detail {
// How one argument travels: bool becomes BOOL, null and anything that
// converts to id (a TempString, a Class) travels as id, the rest unchanged.
template <class T>
struct Pass {
  using D = std::decay_t<T>;
  using type = std::conditional_t<
      std::is_same_v<D, bool>, BOOL,
      std::conditional_t<std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, Class> ||
                             (!std::is_pointer_v<D> && std::is_convertible_v<const D&, id>),
                         id, D>>;
};
template <class T>
using PassT = typename Pass<T>::type;

template <class P, class T>
P Convert(T&& arg) {
  if constexpr (std::is_same_v<std::decay_t<T>, Class>) {
    return reinterpret_cast<id>(arg);
  } else {
    return static_cast<P>(arg);
  }
}
}  // namespace detail

// Sends `selector` to `receiver` with `args` at their exact types (pass
// NSUInteger, NSInteger, double... explicitly; bool travels as BOOL). The
// selector comes from Selector's cache. A nil receiver answers R{} without
// sending: GCC's runtime leaves float and structure answers undefined.
template <class R = void, class... A>
R Send(id receiver, const char* selector, A&&... args) {
  SEL sel = Selector(selector);
  if (receiver == nullptr) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return R{};
    }
  }
  using Fn = R (*)(id, SEL, detail::PassT<A>...);
  Fn fn = reinterpret_cast<Fn>(Lookup(receiver, sel));
  return fn(receiver, sel, detail::Convert<detail::PassT<A>>(std::forward<A>(args))...);
}

// Class methods: a class is an object.
template <class R = void, class... A>
R Send(Class receiver, const char* selector, A&&... args) {
  return Send<R>(reinterpret_cast<id>(receiver), selector, std::forward<A>(args)...);
}

// Text crossing: an NSString made for one message and released after it.
// Bytes are UTF-8 unless `encoding` says otherwise (embedded NULs kept);
// UTF-8 bytes that are not valid UTF-8 cross as Latin-1 so no text is lost.
class TempString {
 public:
  explicit TempString(std::string_view utf8);
  TempString(const void* bytes, std::size_t length, NSUInteger encoding);
  static constexpr NSUInteger kUTF8 = 4;
  static constexpr NSUInteger kLatin1 = 5;
  static constexpr NSUInteger kUTF16LittleEndian = 0x94000100;
  ~TempString();
  TempString(const TempString&) = delete;
  TempString& operator=(const TempString&) = delete;

  id get() const { return string_; }
  operator id() const { return string_; }

 private:
  id string_;
};

// The UTF-8 text of an NSString, embedded NULs included; "" for nil.
std::string Utf8Of(id string);
// The UTF-16 code units of an NSString, as bytes in host order; "" for nil.
std::string Utf16Of(id string);

// The address of a data symbol that GNUstep base itself exports, when it has
// exactly the size of a pointer (an exported object constant); nullptr for a
// missing symbol, a function, a symbol of another library or another size.
void* FoundationDataSymbol(const char* name);

}  // namespace objc
