#pragma once

#include <string>
#include <string_view>

// UTF-8 text as Windows-1252 bytes, one byte per character; a character the
// code page lacks becomes "?".
std::string toWindows1252(std::string_view utf8);
