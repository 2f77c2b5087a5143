#pragma once

#include <string>
#include <string_view>

// How the game matches names inside its data and its packages: without regard
// to case, with "\" read as "/". Two names are the same file when their keys
// are equal.
std::string nameKey(std::string_view name);

// The game compares entry names as plain bytes, so only names in printable
// ASCII load the same on every system and in every code page.
constexpr bool isPrintableAscii(char32_t character) {
  return character >= 0x20 && character < 0x7F;
}
