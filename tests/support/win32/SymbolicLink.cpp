#include <windows.h>

#include <algorithm>
#include <string>

#include "support/DiskFiles.h"
#include "support/SymbolicLink.h"
#include "support/TemporaryFolder.h"
#include "io/WindowsText.h"
#include "support/WindowsFailure.h"

namespace {

// Makes the link; Windows' error code when it refuses (also left as the
// thread's last error), or 0.
DWORD linkError(const std::string& target, const std::string& at) {
  std::wstring wideTarget = wideText(target);
  std::replace(wideTarget.begin(), wideTarget.end(), L'/', L'\\');
  const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  return CreateSymbolicLinkW(wideText(at).c_str(), wideTarget.c_str(), flags) ? 0 : GetLastError();
}

bool isLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

// Tried once, and the link looked at afterwards: Wine's call reports success.
bool canMakeSymbolicLinks() {
  static const bool can = [] {
    const TemporaryFolder folder;
    writeFile(folder.filePath("target"), "");
    return linkError(folder.filePath("target"), folder.filePath("link")) == 0 && isLink(folder.filePath("link"));
  }();
  return can;
}

void makeSymbolicLink(const std::string& target, const std::string& at) {
  if (linkError(target, at) != 0) failWithLastError("could not link \"" + at + "\" to \"" + target + "\"");
}
