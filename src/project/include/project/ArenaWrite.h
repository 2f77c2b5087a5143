#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inputs/ArenaScript.h"
#include "log/P1.h"
#include "project/ProjectState.h"

// The "Write arena file" action: the script for the arena editor, or nothing
// when a field is empty or refused. Sets Work_Name to the map name.
std::optional<std::string> writeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields,
                                            ProjectState& state, P1& log);
