/*
 * Finds the running executable's path, growing the buffer until the path fits, and returns its
 * parent folder in UTF-8.
 */
#include "ProgramFolder.h"

#include <windows.h>

#include "io/PathText.h"
#include "io/WindowsText.h"

std::string programFolder() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    // A length equal to the buffer size means the path was truncated, so the buffer doubles: 260,
    // then 520, then 1040.
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);  // cut short: a long path
  }
  return parentFolder(utf8Text(program));
}
