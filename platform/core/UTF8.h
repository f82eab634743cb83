// Strict UTF-8: bytes from outside are checked before they become text.
#pragma once

#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no truncated sequence.
bool IsValidUTF8(std::string_view bytes);

// The bytes as text; raises UnsupportedFormatException when they are not
// well-formed UTF-8. The message never quotes the bytes.
std::string DecodeUTF8(std::string_view bytes);

// The bytes as text, each byte that does not belong to a well-formed
// sequence replaced by U+FFFD; never raises.
std::string DecodeUTF8Replacing(std::string_view bytes);
