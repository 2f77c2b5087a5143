#include "inputs/ArenaScript.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/TextReplace.h"
#include "text/Windows1252.h"

std::string composeArenaScript(std::string_view arenaTemplate, const ArenaFields& fields) {
  // One pass, so a value is never read again as a placeholder: the map key is
  // then always the work name the package is built under.
  const std::string script =
      replaceEach(arenaTemplate, {{"%map", fields.mapname}, {"%des", fields.mapdes}, {"%type", fields.gametype}});
  return script.substr(0, script.find('\0'));
}

std::optional<std::string> arenaFieldProblem(const ArenaFields& fields) {
  const std::array<std::pair<const char*, const std::string*>, 3> labelled{
      {{"Map name", &fields.mapname}, {"Map Description", &fields.mapdes}, {"Map type", &fields.gametype}}};
  for (const auto& [label, text] : labelled) {
    const char* what = text->find('"') != std::string::npos               ? "a double quote"
                       : text->find_first_of("\r\n") != std::string::npos ? "a line break"
                       : text->find('\0') != std::string::npos            ? "a NUL character"
                                                                          : nullptr;
    if (what != nullptr) return std::string(label) + " contains " + what + "; the game's arena file cannot hold one.";
  }
  return std::nullopt;
}

std::string arenaScriptFromEditor(std::string_view editorText) {
  return replaceAll(editorText, "\n", "\r\n");
}

std::string arenaFileBytes(std::string_view script) {
  std::string bytes = toWindows1252(script);
  std::erase(bytes, '\0');  // the game reads the file as a C string: a NUL would end it early
  return bytes;
}
