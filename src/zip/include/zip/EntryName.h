#pragma once

#include <string>
#include <string_view>

// An entry name as the game compares it: letter case aside, "\" read as "/".
std::string comparableEntryName(std::string_view name);
