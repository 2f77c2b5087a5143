#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// How the game is started on a map: from its program's own folder, where it
// finds its files, with the console commands that open the map.
struct GameCommand {
  std::string program;                 // the path that is run
  std::string folder;                  // the program's folder, where it runs
  std::vector<std::string> arguments;  // after the program
};

// Extra arguments as one text: split at spaces, a double-quoted part kept
// whole (its quotes dropped), as a shortcut's target line reads.
std::vector<std::string> splitArguments(std::string_view text);

// "+set sv_pure 0 +devmap <map>": any package loads, and the map opens with
// cheats on; then the user's extra arguments. The program is looked up where
// the system looks (a name without a folder, in PATH); nothing when it is not found.
std::optional<GameCommand> gameCommand(const std::string& program, const std::string& map,
                                       std::string_view extraArguments);

// The command as the log shows it: each part quoted where it has a space.
std::string commandText(const GameCommand& command);

// How a start went.
struct GameStart {
  enum class Ending {
    Running,     // started, and still running (or ended well) after the watch
    EndedEarly,  // ended within the watch with a non-zero status
    NotStarted,  // the system could not start it
  };
  Ending ending = Ending::NotStarted;
  int status = 0;        // EndedEarly: the exit status
  std::string reason{};  // NotStarted: the system's words
};

// Starts the command detached from this program, so that it outlives it,
// and watches it for `watchMilliseconds`, or until `stop` is asked for. Its
// standard input and output are the null device.
GameStart startDetached(const GameCommand& command, int watchMilliseconds, std::stop_token stop = {});

// The program's full path, looked up as the system's shell would.
std::optional<std::string> findProgram(const std::string& program);

// Platform side: whether the program is named by its path (it has a folder or
// a drive in it) rather than by a name the system looks up.
bool namesItsPath(const std::string& program);
// Platform side: the full path of the program named without a folder, where
// the system's shell would find it.
std::optional<std::string> searchedProgram(const std::string& name);

// The pattern a file dialog offers programs by: "*.exe" where programs are
// named so, "*" elsewhere.
const char* gameProgramPattern();
