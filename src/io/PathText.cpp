/*
 * Copies bytes between std::string and std::u8string in both directions, so a path's UTF-8 text
 * passes unchanged into and out of std::filesystem::path.
 */
#include "io/PathText.h"

std::filesystem::path fileSystemPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string genericUtf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
