/*
 * Composes an arena script by filling a template with three fields, and gives the "Write arena
 * file" action's result.
 */
#include "project/ArenaScript.h"

#include "project/TextReplace.h"

// The placeholders are filled one after another on the growing text. A NUL cuts the text; with no
// NUL, find returns npos and substr keeps the whole text.
std::string composeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields) {
  std::string script = replaceAll(arenaTemplate, "%map", fields.mapname);
  script = replaceAll(script, "%des", fields.mapdes);
  script = replaceAll(script, "%type", fields.gametype);
  return script.substr(0, script.find('\0'));
}

// Any empty field logs "Missing info!" and yields nothing with Work_Name untouched. On success the
// map name also becomes Work_Name.
std::optional<std::string> writeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields,
                                            ProjectState& state, P1& log) {
  if (fields.mapname.empty() || fields.mapdes.empty() || fields.gametype.empty()) {
    log.Deb("Missing info!");
    return std::nullopt;
  }
  std::string script = composeArenaScript(arenaTemplate, fields);
  log.Deb("Constructed arena script.");
  state.Work_Name = fields.mapname;
  return script;
}
