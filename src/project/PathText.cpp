/*
 * Returns what follows the last kPathSeparator, or the whole path when there is none; a trailing
 * separator gives an empty string.
 */
#include "project/PathText.h"

std::string lastPathComponent(std::string_view path) {
  const auto separator = path.rfind(kPathSeparator);
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}
