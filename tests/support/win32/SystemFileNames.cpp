/*
 * Windows file-name rules: the volume's longest name, names that must be text, and a temporary
 * suffix of eight digits.
 */
#include <windows.h>

#include "support/SystemFileNames.h"
#include "io/WindowsText.h"
#include "support/WindowsFailure.h"

std::size_t longestFileName(const std::string& folder) {
  wchar_t volume[MAX_PATH + 1];
  DWORD limit = 0;
  // The limit belongs to the volume, so the root of the volume holding the folder is looked up
  // first.
  if (!::GetVolumePathNameW(wideText(folder).c_str(), volume, MAX_PATH + 1) ||
      !::GetVolumeInformationW(volume, nullptr, 0, nullptr, &limit, nullptr, nullptr, 0)) {
    failWithLastError("no name limit for \"" + folder + "\"");
  }
  return limit;
}

bool namesAreAnyBytes() {
  return false;
}

std::string libzipTemporarySuffix() {
  return ".00000000";
}
