#pragma once

// Windows takes text as UTF-16; the tests keep it as UTF-8.
#include <string>
#include <string_view>

std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);
