/*
 * Builds the command that starts the game on a map. findProgram resolves the program, gameCommand
 * pairs it with its folder and the fixed start arguments, and commandText turns the result into
 * one line for display.
 */
#include "game/GameCommand.h"

#include <filesystem>

#include "io/FileStatus.h"
#include "io/PathText.h"

// Quotes only switch grouping on and off and are dropped: `+name "a b" x"y z"` gives +name, a b
// and xy z. A quote alone still starts an argument, so "" gives an empty one, and a quote never
// closed runs to the end of the text.
std::vector<std::string> splitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::optional<std::string> findProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  // A bare name goes to searchedProgram; a name with a path must exist where it points.
  if (!namesItsPath(program)) return searchedProgram(program);
  if (!pathExists(program)) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(fileSystemPath(program), error);
  // If the absolute path cannot be made, the name is returned as given, since the file was already
  // seen to exist.
  return error ? program : utf8Path(absolute.lexically_normal());
}

std::optional<GameCommand> gameCommand(const std::string& program, const std::string& map,
                                       std::string_view extraArguments) {
  std::optional<std::string> found = findProgram(program);
  if (!found) return std::nullopt;
  GameCommand command{
      .program = *found, .folder = parentFolder(*found), .arguments = {"+set", "sv_pure", "0", "+devmap", map}};
  // The user's extra arguments are appended after the five fixed ones, so they come after +devmap
  // and the map.
  for (std::string& argument : splitArguments(extraArguments)) command.arguments.push_back(std::move(argument));
  return command;
}

std::string commandText(const GameCommand& command) {
  const auto quotedIfSpaced = [](const std::string& part) {
    // Empty parts are quoted too, so they stay visible as arguments.
    return part.empty() || part.find_first_of(" \t") != std::string::npos ? '"' + part + '"' : part;
  };
  std::string text = quotedIfSpaced(command.program);
  for (const std::string& argument : command.arguments) text += ' ' + quotedIfSpaced(argument);
  return text;
}
