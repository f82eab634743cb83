// Checking Objective-C type encodings before GNUstep sees them: GNUstep ends
// the process on a malformed one. The check also answers each type's size and
// alignment in the x86-64 natural layout, without asking GNUstep.
//
// Accepted: one type is optional qualifiers (r n N o O R V; not on the
// members of a structure, union or array), then one of
// c C s S i I l L q Q f d B * # :, or @ (optionally with a quoted class
// name), v (a return type, or behind ^), ^ with a type or ?, [count type],
// {name=types} or (name=types) (names of letters, digits, _ and ?; without
// =types only behind ^). Nesting is limited to 64 levels and every size to
// 64 bits. Anything else raises UnsupportedFormatException
// "Unsupported Objective-C type encoding: <text>.".
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace objc {

struct TypeInfo {
  std::string_view type;  // the type's text, qualifiers included, offset not
  std::size_t size = 0;
  std::size_t alignment = 1;
};

// The types of a method: the return type (v allowed), then the arguments,
// each optionally followed by its frame offset. One entry per type. The empty
// text answers no entries (Cocoa answers nil for it).
std::vector<TypeInfo> CheckMethodTypes(std::string_view types);

// Exactly one type, as the type of a value: no v, nothing after it.
TypeInfo CheckType(std::string_view type);

}  // namespace objc
