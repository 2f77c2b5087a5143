#pragma once

#include <string>
#include <string_view>

// The characters of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// Whether text is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view text);
