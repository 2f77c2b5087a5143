#pragma once

#include <string_view>

// The built-in arena template's bytes: five lines with the placeholders "%map",
// "%des" and "%type", then a NUL.
std::string_view arenaTemplate();
