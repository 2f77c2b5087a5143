#pragma once

#include <string_view>

// What a map package must never carry: code, which runs on every player's
// machine; configuration, which changes every player's game; and junk of
// other programs, which every player downloads and the game never reads.
enum class Unwanted { None, Code, Config, Junk };

// What the name (as nameKey makes it) is.
Unwanted unwantedKind(std::string_view key);

// Why such a file must stay out, in words for a line: "it is game code, …".
std::string_view unwantedReason(Unwanted kind);
