#pragma once

#include <string>
#include <string_view>

// The Windows API speaks UTF-16; the program's text is UTF-8. Neither
// conversion fails: what cannot be converted (a lone surrogate in a file's
// name, say) becomes U+FFFD.
std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);
