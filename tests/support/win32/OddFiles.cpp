/*
 * Makes unusual files for the tests on Windows. std::nullopt means this kind cannot be made here,
 * so a test skips what it would check. Only a device path and a file held open are made.
 */
#include <windows.h>

#include "support/DiskFiles.h"
#include "support/OddFiles.h"
#include "io/WindowsText.h"
#include "support/WindowsFailure.h"

std::optional<OddFile> makePipe(const std::string&) {
  return std::nullopt;
}

std::optional<OddFile> deviceInPlaceOf(const std::string&) {
  return OddFile{R"(\\.\NUL)"};
}

std::optional<OddFile> makeLinkLoop(const std::string&) {
  return std::nullopt;
}

std::optional<OddFile> makeUnreadable(const std::string&, std::string_view) {
  return std::nullopt;
}

std::optional<OddFile> makeUnenterable(const std::string&) {
  return std::nullopt;
}

std::optional<OddFile> makeHeldOpen(const std::string& path, std::string_view bytes) {
  writeFile(path, bytes);
  // Share mode 0 makes every other open of the file fail until the handle closes, which happens
  // when the OddFile's shared_ptr releases it.
  const HANDLE handle = ::CreateFileW(wideText(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failWithLastError("could not hold \"" + path + "\" open");
  }
  return OddFile{path, std::shared_ptr<void>(handle, ::CloseHandle)};
}
