/*
 * Turns the shell's UTF-16 file lists, from the command line and from a drag and drop, into UTF-8
 * strings.
 */
#include "ShellFiles.h"

#include "io/WindowsText.h"

std::vector<std::string> commandLineArguments() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> files;
  if (arguments == nullptr) return files;
  // Starting at 1 skips the program's own name. If the split fails, the result is an empty list.
  for (int argument = 1; argument < count; ++argument) files.push_back(utf8Text(arguments[argument]));
  LocalFree(arguments);
  return files;
}

std::vector<std::string> droppedFiles(HDROP drop) {
  std::vector<std::string> files;
  // The index 0xFFFFFFFF asks for the number of files rather than for a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT file = 0; file < count; ++file) {
    // A null buffer returns the length without the terminator, so one character is added for it.
    std::wstring path(DragQueryFileW(drop, file, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, file, path.data(), static_cast<UINT>(path.size())));
    files.push_back(utf8Text(path));
  }
  return files;
}
