#pragma once

#include <string>
#include <string_view>

// The work name of a map: its long file name with every ".bsp" removed, in any case.
std::string workNameFromMapPath(std::string_view mapPath);
