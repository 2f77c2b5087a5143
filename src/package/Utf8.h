#pragma once

#include <string>
#include <string_view>

// The characters of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);
