// Waits for a cratewright.exe that something else started (the shell, through
// a file association) to show a line, drops files on it as Explorer does
// (WM_DROPFILES, the file list in the window's own memory), waits for the
// line the drop gives, writes the whole log out and closes the window.
// Usage: drop_on_window FIRST_LINE LOG_OUT [FILE DROPPED_LINE]
// The log is written as UTF-8, its lines ending in CR LF.
#include <windows.h>
// shellapi.h and shlobj.h need windows.h before them.
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "windows/WindowDriver.h"

namespace {

// The drop's file list, built in the window's process: a handle to a drop is
// memory there.
void dropFile(HWND form, const std::wstring& path) {
  DWORD processId = 0;
  GetWindowThreadProcessId(form, &processId);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (process == nullptr) return fail("cannot open the window's process");
  std::wstring files = path + L'\0';  // a list of names, each ended, and an empty one
  std::string drop(sizeof(DROPFILES), '\0');
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(drop.data(), &header, sizeof header);
  drop.append(reinterpret_cast<const char*>(files.c_str()), (files.size() + 1) * sizeof(wchar_t));
  void* there = VirtualAllocEx(process, nullptr, drop.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (there == nullptr || !WriteProcessMemory(process, there, drop.data(), drop.size(), nullptr)) {
    fail("cannot write the drop into the window's process");
  } else {
    PostMessageW(form, WM_DROPFILES, reinterpret_cast<WPARAM>(there), 0);
  }
  CloseHandle(process);
}

}  // namespace

int main() {
  // Wide, as the shell passes them: a path need not fit the ANSI code page.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: drop_on_window FIRST_LINE LOG_OUT [FILE DROPPED_LINE]\n");
    return 2;
  }
  Window window;
  if (!waitFor([&] { return (window.form = FindWindowW(kWindowClass, nullptr)) != nullptr; })) {
    fail("no window");
    return 1;
  }
  window.expectLogLine(argv[1]);
  if (argc == 5) {
    dropFile(window.form, argv[3]);
    window.expectLogLine(argv[4]);
  }
  std::ofstream(std::filesystem::path(argv[2]), std::ios::binary) << utf8(window.log()) << "\r\n";
  PostMessageW(window.form, WM_CLOSE, 0, 0);
  if (!waitFor([&] { return !IsWindow(window.form); })) fail("the window did not close");
  return failures == 0 ? 0 : 1;
}
