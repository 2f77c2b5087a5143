/*
 * Gives the "Write arena file" script only after two gates, the fields being filled and then
 * arenaFieldProblem's check; a failure at either gate is logged and yields nothing.
 */
#include "project/ArenaWrite.h"

std::optional<std::string> writeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields,
                                            ProjectState& state, P1& log) {
  if (fields.mapname.empty() || fields.mapdes.empty() || fields.gametype.empty()) {
    log.Deb("Missing info!");
    return std::nullopt;
  }
  // The empty check runs first, so an empty field gets "Missing info!" rather than
  // arenaFieldProblem's line. Work_Name changes only when both gates pass.
  if (const auto problem = arenaFieldProblem(fields)) {
    log.Deb(*problem);
    return std::nullopt;
  }
  std::string script = composeArenaScript(arenaTemplate, fields);
  log.Deb("Constructed arena script.");
  state.Work_Name = fields.mapname;
  return script;
}
