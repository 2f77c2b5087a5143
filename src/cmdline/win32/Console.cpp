#include "cmdline/Console.h"

#include <windows.h>
#include <shellapi.h>

#include "SystemArguments.h"

namespace {

std::string utf8Of(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace

// The narrow arguments are in the system's code page, which cannot hold every
// file name: the wide command line can.
std::vector<std::string> systemArguments(int argc, char* argv[]) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> texts;
  for (int k = 0; k < count; ++k) texts.push_back(utf8Of(wide[k]));
  ::LocalFree(wide);
  return texts;
}

void prepareConsole() {
  // A closed pipe fails a write with an error here, never with a signal.
  ::SetConsoleOutputCP(CP_UTF8);
}

bool standardErrorIsTerminal() {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == INVALID_HANDLE_VALUE || !::GetConsoleMode(error, &mode)) return false;
  // The progress line moves back and clears with control sequences, which a
  // console follows only when asked to.
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
