#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the three fields hold until the user changes them.
inline constexpr std::string_view kDefaultArenaMapName = "map";
inline constexpr std::string_view kDefaultArenaDescription = "Description";
inline constexpr std::string_view kDefaultArenaTypes = "dm tdm ctf elim inf";

struct ArenaFields {
  std::string mapname;
  std::string mapdes;
  std::string gametype;

  bool operator==(const ArenaFields&) const = default;
};

// What the window's three fields hold at start-up.
inline const ArenaFields kStartArenaFields{std::string(kDefaultArenaMapName), std::string(kDefaultArenaDescription),
                                           std::string(kDefaultArenaTypes)};

// Fills the template's placeholders ("%map", "%des", "%type") in one pass, so
// text from a field is never taken for a placeholder, and ends the text at its
// first NUL, as a text box would.
std::string composeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields);

// The line refusing a field the game's arena parser would misread (it has no
// escapes: a double quote ends the value, a line break the line, a NUL the
// file), naming the field as the window labels it; nothing when all are fine.
std::optional<std::string> arenaFieldProblem(const ArenaFields& fields);

// The arena editor's text (lines ending in "\n") as the script the build
// writes, its lines ending in CR LF as arena scripts do.
std::string arenaScriptFromEditor(std::string_view editorText);

// The arena file's bytes for an arena script: Windows-1252, without NULs.
std::string arenaFileBytes(std::string_view script);
