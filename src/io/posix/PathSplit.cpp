/*
 * Splits and joins paths on '/' only; the system and long forms need no change.
 */
#include "io/PathText.h"

std::string lastPathComponent(std::string_view path) {
  const auto separator = path.rfind('/');
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string parentFolder(std::string_view path) {
  const auto separator = path.rfind('/');
  if (separator == std::string_view::npos) return ".";
  // A file directly under the root, as in /a, gets / as its parent rather than an empty string.
  return std::string(path.substr(0, separator == 0 ? 1 : separator));
}

std::string systemPath(std::string_view path) {
  return std::string(path);
}

std::string longPathForm(const std::string& path) {
  return path;
}

std::string joinedPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gives the name alone, with no leading separator.
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path + std::string(name);
}
