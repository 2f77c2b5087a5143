/*
 * The name a path is stored under is its last component.
 */
#include "io/PathText.h"

std::string storedFileName(const std::string& path) {
  return lastPathComponent(path);
}
