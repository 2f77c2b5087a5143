#include <windows.h>

#include <filesystem>

#include "WideText.h"  // the io layer's words for Windows' errors
#include "game/GameCommand.h"
#include "io/FileStatus.h"
#include "io/PathText.h"

namespace {

std::wstring wide(const std::string& text) {
  return fileSystemPath(text).wstring();
}

// One argument as the C runtime splits a command line again: quoted when it
// has a space or a quote, its quotes and the backslashes before them escaped.
std::wstring quotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

const char* gameProgramPattern() {
  return "*.exe";
}

std::optional<std::string> findProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find_first_of("/\\") != std::string::npos || program.find(':') != std::string::npos) {
    if (!pathExists(program)) return std::nullopt;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileSystemPath(program), error);
    return error ? program : utf8Path(absolute.lexically_normal());
  }
  wchar_t found[MAX_PATH];
  if (SearchPathW(nullptr, wide(program).c_str(), L".exe", MAX_PATH, found, nullptr) == 0) return std::nullopt;
  return utf8Path(std::filesystem::path(found));
}

GameStart startDetached(const GameCommand& command, int watchMilliseconds) {
  const std::wstring program = wide(command.program);
  std::wstring line = quotedArgument(program);
  for (const std::string& argument : command.arguments) line += L" " + quotedArgument(wide(argument));
  const std::wstring folder = wide(command.folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Its own process group and no console of ours: Ctrl+C in this program's
  // console does not reach it, and it outlives this program.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS, nullptr, folder.c_str(), &startup, &process)) {
    return {.ending = GameStart::Ending::NotStarted, .reason = windowsReason(GetLastError())};
  }
  CloseHandle(process.hThread);
  GameStart start{.ending = GameStart::Ending::Running};
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(watchMilliseconds)) == WAIT_OBJECT_0) {
    DWORD status = 0;
    if (GetExitCodeProcess(process.hProcess, &status) && status != 0) {
      start = {.ending = GameStart::Ending::EndedEarly, .status = static_cast<int>(status)};
    }
  }
  CloseHandle(process.hProcess);
  return start;
}
