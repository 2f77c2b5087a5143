#pragma once

#include <string>
#include <string_view>

// What the TOML parser's description of a mistake means, in plain words, for
// the common mistakes of a file edited by hand; any other description as the
// parser gave it.
std::string plainTomlError(std::string_view description);
