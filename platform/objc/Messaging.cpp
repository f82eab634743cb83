#include "platform/objc/Messaging.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Unicode.h"
#include "platform/objc/Loader.h"

// GCC's libobjc and GNUstep base, declared with our own opaque types so that
// no <objc/*.h> macro (Nil, nil) reaches C++ code.
extern "C" {
SEL sel_registerName(const char* name);
objc::IMP objc_msg_lookup(id receiver, SEL selector);
Class objc_getClass(const char* name);
const char* class_getName(Class cls);
}

namespace objc {

namespace {

// Every name asked for so far, by text. Nodes never move or go, so the key
// texts stay valid for the per-thread caches below.
struct SelectorTable {
  std::shared_mutex mutex;
  std::unordered_map<std::string, SEL> by_name;
};

SelectorTable& Table() {
  static SelectorTable* table = new SelectorTable;  // used until the very end
  return *table;
}

const std::pair<const std::string, SEL>& Register(const char* name) {
  SelectorTable& t = Table();
  {
    std::shared_lock lock(t.mutex);
    auto found = t.by_name.find(name);
    if (found != t.by_name.end()) return *found;
  }
  std::unique_lock lock(t.mutex);
  auto [it, added] = t.by_name.try_emplace(name, nullptr);
  if (added) it->second = sel_registerName(name);
  return *it;
}

// The read-only segments of the program itself (its string literals among
// them): text there never changes, and the program is never unloaded.
bool InProgramConstants(const char* address) {
  static const std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges = [] {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          auto& list = *static_cast<std::vector<std::pair<std::uintptr_t, std::uintptr_t>>*>(out);
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& ph = info->dlpi_phdr[i];
            if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W)) continue;
            std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
            list.emplace_back(start, start + ph.p_memsz);
          }
          return 1;  // the first object is the program
        },
        &found);
    return found;
  }();
  auto a = reinterpret_cast<std::uintptr_t>(address);
  for (auto& [start, end] : ranges)
    if (a >= start && a < end) return true;
  return false;
}

}  // namespace

namespace detail {

static_assert(kSelectorSlots == std::size_t{1} << 8, "Selector hashes to 8 bits");
thread_local constinit CachedSelector selector_cache[kSelectorSlots] = {};

SEL FillSelector(CachedSelector& slot, const char* name) {
  if (name == nullptr) return sel_registerName(name);
  const auto& entry = Register(name);
  slot = CachedSelector{name, entry.first.c_str(), entry.second, InProgramConstants(name)};
  return entry.second;
}

}  // namespace detail

namespace {

// GNUstep base's own functions, found once it is loaded.
template <class F>
F BaseFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(FoundationHandle(), name));
}

}  // namespace

Class ClassFromString(id name) {
  static auto fn = BaseFunction<Class (*)(id)>("NSClassFromString");
  return name ? fn(name) : nullptr;
}

SEL SelectorFromString(id name) {
  static auto fn = BaseFunction<SEL (*)(id)>("NSSelectorFromString");
  return name ? fn(name) : nullptr;
}

id StringFromClass(Class cls) {
  static auto fn = BaseFunction<id (*)(Class)>("NSStringFromClass");
  return cls ? fn(cls) : nullptr;
}

const char* ClassName(Class cls) { return cls ? class_getName(cls) : ""; }

namespace {

struct Range {
  NSUInteger location;
  NSUInteger length;
};

Class StringClass() {
  static Class cls = (LoadFoundation(), objc_getClass("NSString"));
  return cls;
}

// A new string (+1) of the bytes, or nil when they are not valid in `encoding`.
id NewString(const void* bytes, std::size_t length, NSUInteger encoding) {
  id blank = Send<id>(StringClass(), "alloc");
  return Send<id>(blank, "initWithBytes:length:encoding:", bytes, NSUInteger{length}, encoding);
}

std::vector<char16_t> UnitsOf(id string) {
  std::vector<char16_t> units;
  if (!string) return units;
  NSUInteger length = Send<NSUInteger>(string, "length");
  if (length == 0) return units;
  units.resize(length);
  Send(string, "getCharacters:range:", static_cast<void*>(units.data()), Range{0, length});
  return units;
}

}  // namespace

TempString::TempString(std::string_view utf8) : TempString(utf8.data(), utf8.size(), kUTF8) {}

namespace {

// GNUstep drops every U+FEFF at the start of UTF-8 it reads; in a text that
// crosses it is a character like any other (a file may be named so). The
// rest is read as UTF-8 and the marks put back in front, as UTF-16, which
// GNUstep keeps whole when the byte order is named. nil when the rest is no
// UTF-8.
id NewUtf8String(const char* bytes, std::size_t length) {
  static constexpr char kMark[] = "\xEF\xBB\xBF";
  std::size_t marks = 0;
  while (length - 3 * marks >= 3 && std::memcmp(bytes + 3 * marks, kMark, 3) == 0) ++marks;
  if (marks == 0) return NewString(bytes, length, TempString::kUTF8);
  id rest = NewString(bytes + 3 * marks, length - 3 * marks, TempString::kUTF8);
  if (!rest) return nullptr;
  std::vector<char16_t> units(marks, u'\uFEFF');
  std::vector<char16_t> tail = UnitsOf(rest);
  Send(rest, "release");
  units.insert(units.end(), tail.begin(), tail.end());
  return NewString(units.data(), units.size() * sizeof(char16_t), TempString::kUTF16LittleEndian);
}

}  // namespace

TempString::TempString(const void* bytes, std::size_t length, NSUInteger encoding)
    : string_(encoding == kUTF8 ? NewUtf8String(static_cast<const char*>(bytes), length)
                                : NewString(bytes, length, encoding)) {
  if (!string_ && encoding == kUTF8) string_ = NewString(bytes, length, kLatin1);
}

TempString::~TempString() { Send(string_, "release"); }

std::string Utf8Of(id string) {
  std::vector<char16_t> units = UnitsOf(string);
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    AppendUTF8(out, c);
  }
  return out;
}

std::string Utf16Of(id string) {
  std::vector<char16_t> units = UnitsOf(string);
  return std::string(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
}

void* FoundationDataSymbol(const char* name) {
  // GNUstep base is the library that defines NSClassFromString.
  static void* handle = FoundationHandle();
  static const Dl_info base = [] {
    Dl_info info{};
    if (!dladdr(dlsym(handle, "NSClassFromString"), &info)) info = Dl_info{};
    return info;
  }();
  if (!handle || !name) return nullptr;
  void* address = dlsym(handle, name);
  if (!address) return nullptr;
  Dl_info info{};
  ElfW(Sym)* sym = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&sym), RTLD_DL_SYMENT) || !sym) return nullptr;
  // dlsym also searches the library's dependencies: keep Foundation's own.
  if (info.dli_fbase != base.dli_fbase || info.dli_saddr != address) return nullptr;
  if (ELF64_ST_TYPE(sym->st_info) != STT_OBJECT || sym->st_size != sizeof(void*)) return nullptr;
  return address;
}

}  // namespace objc
