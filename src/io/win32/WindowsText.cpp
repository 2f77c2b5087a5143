#include "io/WindowsText.h"

#include <windows.h>

std::wstring wideText(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');  // never more UTF-16 units than UTF-8 bytes
  wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

std::string utf8Text(std::wstring_view wide) {
  std::string utf8(wide.size() * 3, '\0');  // at most three bytes for each UTF-16 unit
  utf8.resize(
      static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                     utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
  return utf8;
}
