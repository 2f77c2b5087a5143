#pragma once

#include <string>
#include <string_view>

#include "io/PathText.h"

// The Windows API speaks UTF-16; the program's text is UTF-8. The same
// conversions as for paths serve every text.
inline std::wstring wideText(std::string_view utf8) {
  return fileSystemPath(utf8).wstring();
}

inline std::string utf8Text(std::wstring_view wide) {
  return utf8Path(std::filesystem::path(wide));
}
