#pragma once

#include <array>

// The level of the last ticked option, CMP1 to CMP9; 0 when none is ticked.
int compressionLevel(const std::array<bool, 9>& optionTicked);
