#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "project/ProjectState.h"
#include "log/P1.h"

struct ArenaFields {
  std::string mapname;
  std::string mapdes;
  std::string gametype;
};

// Fills the template's placeholders in order ("%map", "%des", "%type") and ends
// the text at its first NUL, as a text box would.
std::string composeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields);

// The "Write arena file" action: the script for the arena editor, or nothing
// when a field is empty. Sets Work_Name to the map name.
std::optional<std::string> writeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields,
                                            ProjectState& state, P1& log);
