// Checks on URL text from outside.
#pragma once

#include <string_view>

// True for an absolute http or https URL with a host, with no line break
// (U+2028, U+2029 and U+0085 included) or other control character and no
// blank anywhere in it.
bool IsAbsoluteWebURL(std::string_view text);
