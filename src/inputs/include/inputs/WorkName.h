#pragma once

#include <string>
#include <string_view>

// The work name of a map: its file name with every ".bsp" removed (case-sensitive).
std::string workNameFromMapPath(std::string_view mapPath);
