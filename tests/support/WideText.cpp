/*
 * Converts between the tests' UTF-8 text and Windows' UTF-16. Each direction asks the system for
 * the result's length with one call, then fills a string of that length with a second call.
 */
#include "support/WideText.h"

#include <windows.h>

#include <stdexcept>

std::wstring wideFromUtf8(std::string_view utf8) {
  // Empty input returns at once, because a zero length passed to the conversion would otherwise
  // come back as a failure.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length == 0) throw std::invalid_argument("not UTF-8: " + std::string(utf8));
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}
