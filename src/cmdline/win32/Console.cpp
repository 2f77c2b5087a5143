#include "cmdline/Console.h"

#include <windows.h>
#include <shellapi.h>

#include "SystemArguments.h"
#include "io/WindowsText.h"

// The narrow arguments are in the system's code page, which cannot hold every
// file name: the wide command line can.
std::vector<std::string> systemArguments(int argc, char* argv[]) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> texts;
  for (int k = 0; k < count; ++k) texts.push_back(utf8Text(wide[k]));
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
