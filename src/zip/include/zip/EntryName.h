#pragma once

#include <string>
#include <string_view>

// An entry name as the game compares it: letter case aside, "\" read as "/".
std::string comparableEntryName(std::string_view name);

// The game compares entry names as plain bytes, so only names in printable
// ASCII load the same on every system and in every code page.
constexpr bool isPrintableAscii(char32_t character) {
  return character >= 0x20 && character < 0x7F;
}
