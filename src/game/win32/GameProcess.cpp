/*
 * Windows side of starting the game. Programs are offered as *.exe, and a name with a slash,
 * backslash or drive colon counts as a path. Other names are found by SearchPathW, which adds .exe
 * when the name has no extension. startDetached builds a quoted command line, starts the process
 * detached, and waits on its handle in 50 ms slices until the watch ends, a stop is asked or the
 * process exits. A non-zero exit code counts as ended early.
 */
#include <windows.h>

#include <filesystem>

#include "game/GameCommand.h"
#include "io/PathText.h"
#include "io/WindowsReason.h"
#include "text/CommandLineArgument.h"

namespace {

std::wstring wide(const std::string& text) {
  return fileSystemPath(text).wstring();
}

}  // namespace

const char* gameProgramPattern() {
  return "*.exe";
}

bool namesItsPath(const std::string& program) {
  return program.find_first_of("/\\:") != std::string::npos;
}

std::optional<std::string> searchedProgram(const std::string& program) {
  wchar_t found[MAX_PATH];
  // A null search path makes SearchPathW use the system's own search order, and a return of 0
  // means nothing was found.
  if (SearchPathW(nullptr, wide(program).c_str(), L".exe", MAX_PATH, found, nullptr) == 0) return std::nullopt;
  return utf8Path(std::filesystem::path(found));
}

GameStart startDetached(const GameCommand& command, int watchMilliseconds, std::stop_token stop) {
  const std::wstring program = wide(command.program);
  // The command line begins with the program itself, quoted like each argument.
  std::string line = quotedCommandLineArgument(command.program);
  for (const std::string& argument : command.arguments) line += " " + quotedCommandLineArgument(argument);
  // CreateProcessW may write into its command-line buffer, so the line is kept in a mutable
  // wstring and passed through data().
  std::wstring wideLine = wide(line);
  const std::wstring folder = wide(command.folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Its own process group and no console of ours: Ctrl+C in this program's
  // console does not reach it, and it outlives this program.
  if (!CreateProcessW(program.c_str(), wideLine.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, nullptr, folder.c_str(), &startup, &process)) {
    return {.ending = GameStart::Ending::NotStarted, .reason = windowsReason(GetLastError())};
  }
  // The thread handle is never used, so it is closed at once.
  CloseHandle(process.hThread);
  GameStart start{.ending = GameStart::Ending::Running};
  // Watched in slices, so that a stop is seen within one.
  constexpr int kSlice = 50;
  DWORD waited = WAIT_TIMEOUT;
  // The loop ends as soon as a wait returns anything but a timeout; a 3000 ms watch allows at most
  // 60 slices.
  for (int elapsed = 0; waited == WAIT_TIMEOUT && elapsed < watchMilliseconds && !stop.stop_requested();
       elapsed += kSlice) {
    waited = WaitForSingleObject(process.hProcess, kSlice);
  }
  if (waited == WAIT_OBJECT_0) {
    DWORD status = 0;
    // The exit code is read only when the process ended during the watch; if GetExitCodeProcess
    // fails, the start stays Running.
    if (GetExitCodeProcess(process.hProcess, &status) && status != 0) {
      start = {.ending = GameStart::Ending::EndedEarly, .status = static_cast<int>(status)};
    }
  }
  CloseHandle(process.hProcess);
  return start;
}
