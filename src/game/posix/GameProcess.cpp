/*
 * POSIX side of starting the game. Programs have no name pattern, a name with a slash is a path,
 * and other names are searched along PATH. startDetached spawns the game in its own session with
 * standard input and output on /dev/null. It then polls the child every 50 ms until the watch time
 * passes or a stop is asked. An exit with status 0 counts as running and any other as ended early,
 * while a child still alive is reaped later by a detached thread.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "game/GameCommand.h"
#include "io/FileError.h"
#include "io/FileStatus.h"

extern char** environ;

namespace {

// The spawn's settings, released however the start ends.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

int exitStatusOf(int waited) {
  // A normal exit gives its status; a signal gives 128 plus its number, as shells report it, so
  // SIGKILL (9) gives 137.
  return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
}

}  // namespace

const char* gameProgramPattern() {
  return "*";
}

bool namesItsPath(const std::string& program) {
  return program.find('/') != std::string::npos;
}

std::optional<std::string> searchedProgram(const std::string& program) {
  const char* searched = std::getenv("PATH");
  // With PATH unset, this default list of folders is searched.
  std::string_view folders = searched != nullptr ? searched : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t end = folders.find(':');
    const std::string folder(folders.substr(0, end));
    // An empty entry, from a leading colon or "a::b", stands for the current folder.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    // Folders that carry the program's name are skipped, and the first executable match is
    // resolved through findProgram.
    if (!isFolder(candidate) && access(candidate.c_str(), X_OK) == 0) return findProgram(candidate);
    if (end == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(end + 1);
  }
}

GameStart startDetached(const GameCommand& command, int watchMilliseconds, std::stop_token stop) {
  SpawnSettings settings;
  posix_spawn_file_actions_addchdir_np(&settings.actions, command.folder.c_str());
  posix_spawn_file_actions_addopen(&settings.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&settings.actions, 1, "/dev/null", O_WRONLY, 0);
  // Standard error goes to the same /dev/null as standard output.
  posix_spawn_file_actions_adddup2(&settings.actions, 1, 2);
  // A session of its own, so that the terminal's Ctrl+C and hang-up reach it
  // no longer; and none of the signals this program blocks or ignores.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&settings.attributes, &none);
  posix_spawnattr_setsigdefault(&settings.attributes, &all);
  posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns its error number rather than setting errno, so the reason comes from that
  // number.
  if (const int error =
          posix_spawn(&child, command.program.c_str(), &settings.actions, &settings.attributes, argv.data(), environ)) {
    return {.ending = GameStart::Ending::NotStarted, .reason = systemReason(error)};
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(watchMilliseconds);
  while (std::chrono::steady_clock::now() < until && !stop.stop_requested()) {
    int waited = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls without
    // blocking.
    if (waitpid(child, &waited, WNOHANG) == child) {
      const int status = exitStatusOf(waited);
      if (status == 0) return {.ending = GameStart::Ending::Running};
      return {.ending = GameStart::Ending::EndedEarly, .status = status};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Whenever the game ends, it is reaped, so it leaves no zombie behind a window that stays open.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return {.ending = GameStart::Ending::Running};
}
