/*
 * Checks Objective-C type encodings and works out the size and alignment of each type in them. The
 * two entry points at the end run a Reader over the text; it moves one position forward and calls
 * itself for pointees, array elements and members, passing down where the type stands, since that
 * decides what is allowed. Layouts come back up and are combined on the way. Anything not accepted
 * makes each level answer false, and the entry point then throws with the whole encoding in the
 * message.
 */
#include "platform/objc/TypeEncoding.h"

#include <cstdint>
#include <string>

#include "platform/core/Exceptions.h"

namespace objc {

namespace {

// Bounds the recursion, so a long run of ^ or [ cannot exhaust the stack: 64 carets before an i
// are accepted, 65 are refused.
constexpr int kMaxDepth = 64;

enum class Place {
  Return,    // a method's return type: v allowed
  Argument,  // a method's argument or a value
  Member,    // inside a structure, union or array
  Pointee,   // behind ^: v and {name} allowed
};

// The alignment is never 0, which RoundUp relies on when it divides by it.
struct Layout {
  uint64_t size = 0;
  uint64_t alignment = 1;
};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Next multiple of alignment: 5 with alignment 4 gives (5 + 3) / 4 * 4 = 8. False when the sum
// does not fit in 64 bits.
bool RoundUp(uint64_t value, uint64_t alignment, uint64_t& out) {
  uint64_t sum = 0;
  if (__builtin_add_overflow(value, alignment - 1, &sum)) return false;
  out = sum / alignment * alignment;
  return true;
}

// A recursive-descent reader of one encoding; every method answers false at
// the first thing it does not accept.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Position() const { return pos_; }

  // Decimal digits (at least one) that fit in `limit`.
  bool Number(uint64_t limit, uint64_t& out) {
    if (AtEnd() || !IsDigit(Peek())) return false;
    out = 0;
    while (!AtEnd() && IsDigit(Peek())) {
      uint64_t digit = static_cast<uint64_t>(Next() - '0');
      // Tests before multiplying, so out cannot overflow. With limit 2147483647 and out 214748364,
      // a digit 7 passes and an 8 is refused. The limit must be at least 9, or the subtraction
      // wraps.
      if (out > (limit - digit) / 10) return false;
      out = out * 10 + digit;
    }
    return true;
  }

  // Reads one type and leaves the position just after it. When it answers false, out and the
  // position mean nothing and the reader is not used further.
  bool Type(Place place, int depth, Layout& out) {
    if (depth > kMaxDepth) return false;
    // GNUstep sizes a qualified member wrongly or aborts on it ("[2r*]").
    if (place != Place::Member) {
      while (!AtEnd() && IsQualifier(Peek())) ++pos_;
    }
    if (AtEnd()) return false;
    char c = Next();
    switch (c) {
      case 'c': case 'C': case 'B': return Scalar(1, out);
      case 's': case 'S': return Scalar(2, out);
      case 'i': case 'I': case 'f': return Scalar(4, out);
      case 'l': case 'L': case 'q': case 'Q': case 'd': return Scalar(8, out);
      case '*': case '#': case ':': return Scalar(8, out);
      case '@':
        if (!AtEnd() && Peek() == '"' && !QuotedName()) return false;
        return Scalar(8, out);
      case 'v':
        out = Layout{0, 1};
        // A lone v is refused as an argument or member, while ^v is fine.
        return place == Place::Return || place == Place::Pointee;
      case '^': {
        if (!AtEnd() && Peek() == '?') {
          ++pos_;
        } else {
          Layout pointee;
          // The pointee is read only to check it and step over it; its layout is dropped, as a
          // pointer takes 8 bytes whatever it points to.
          if (!Type(Place::Pointee, depth + 1, pointee)) return false;
        }
        return Scalar(8, out);
      }
      case '[': return Array(depth, out);
      case '{': return Aggregate('}', false, place, depth, out);
      case '(': return Aggregate(')', true, place, depth, out);
      default: return false;
    }
  }

 private:
  static bool IsQualifier(char c) {
    return c == 'r' || c == 'n' || c == 'N' || c == 'o' || c == 'O' || c == 'R' || c == 'V';
  }

  char Peek() const { return text_[pos_]; }
  char Next() { return text_[pos_++]; }

  static bool Scalar(uint64_t size, Layout& out) {
    out = Layout{size, size};
    return true;
  }

  // "Name" after @: a complete, non-empty class name.
  bool QuotedName() {
    ++pos_;  // the opening quote
    std::size_t start = pos_;
    while (!AtEnd() && IsNameChar(Peek())) ++pos_;
    if (AtEnd() || Peek() != '"' || pos_ == start) return false;
    ++pos_;
    return true;
  }

  bool Array(int depth, Layout& out) {
    uint64_t count = 0;
    // The count is required, but 0 is accepted and gives size 0 with the element's alignment.
    if (!Number(UINT64_MAX, count)) return false;
    Layout element;
    if (!Type(Place::Member, depth + 1, element)) return false;
    if (AtEnd() || Next() != ']') return false;
    uint64_t size = 0;
    if (__builtin_mul_overflow(count, element.size, &size)) return false;
    out = Layout{size, element.alignment};
    return true;
  }

  // {name=types} or (name=types); {name} / (name) only behind a pointer.
  bool Aggregate(char close, bool isUnion, Place place, int depth, Layout& out) {
    while (!AtEnd() && (IsNameChar(Peek()) || Peek() == '?')) ++pos_;
    if (AtEnd()) return false;
    char c = Next();
    if (c == close) {
      out = Layout{0, 1};
      // Without a member list the size is unknown, which matters only when the type is held by
      // value.
      return place == Place::Pointee;
    }
    if (c != '=') return false;
    uint64_t size = 0;
    uint64_t alignment = 1;
    while (!AtEnd() && Peek() != close) {
      Layout member;
      if (!Type(Place::Member, depth + 1, member)) return false;
      if (member.alignment > alignment) alignment = member.alignment;
      if (isUnion) {
        if (member.size > size) size = member.size;
      } else {
        // Padding before the member: in {S=ci} the c ends at 1, the i starts at 4 and the size
        // becomes 8. Union members all start at 0, so there the largest size counts.
        if (!RoundUp(size, member.alignment, size)) return false;
        if (__builtin_add_overflow(size, member.size, &size)) return false;
      }
    }
    if (AtEnd()) return false;
    ++pos_;  // the closing bracket
    // Padding at the end keeps array elements aligned: {S=ic} grows from 5 to 8.
    if (!RoundUp(size, alignment, size)) return false;
    out = Layout{size, alignment};
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

[[noreturn]] void Refuse(std::string_view text) {
  throw UnsupportedFormatException("Unsupported Objective-C type encoding: " + std::string(text) + ".");
}

TypeInfo InfoOf(std::string_view text, std::size_t start, std::size_t end, const Layout& layout) {
  return TypeInfo{text.substr(start, end - start), static_cast<std::size_t>(layout.size),
                  static_cast<std::size_t>(layout.alignment)};
}

}  // namespace

std::vector<TypeInfo> CheckMethodTypes(std::string_view types) {
  std::vector<TypeInfo> result;
  Reader reader(types);
  while (!reader.AtEnd()) {
    std::size_t start = reader.Position();
    Layout layout;
    // An empty result means this is the first type, the return type. For "v24@0:8i16" the loop
    // gives four entries: v, @, : and i. Empty text gives an empty list.
    if (!reader.Type(result.empty() ? Place::Return : Place::Argument, 0, layout)) Refuse(types);
    std::size_t end = reader.Position();
    uint64_t offset = 0;
    // Offsets are ints to GNUstep.
    if (!reader.AtEnd() && IsDigit(types[reader.Position()]) && !reader.Number(INT32_MAX, offset)) {
      Refuse(types);
    }
    // The digits after a type are checked and dropped; the entry's text ends before them.
    result.push_back(InfoOf(types, start, end, layout));
  }
  return result;
}

TypeInfo CheckType(std::string_view type) {
  Reader reader(type);
  Layout layout;
  // The type must fill the whole text, so "i" passes, while "i0" and "ii" are refused.
  if (!reader.Type(Place::Argument, 0, layout) || !reader.AtEnd()) Refuse(type);
  return InfoOf(type, 0, type.size(), layout);
}

}  // namespace objc
