#include <algorithm>
#include <cctype>

#include "WindowsPath.h"
#include "io/PathText.h"

namespace {

bool isSeparator(char character) {
  return character == '/' || character == '\\';
}

// How much of the path names where it starts: "C:", "C:\", "\", or a share's
// "\\server\share\". What follows is split into folders and a name.
std::size_t rootLength(std::string_view path) {
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    std::size_t end = 2;
    // Steps over the server and share names with their separators: \\server\share\a gives 15.
    for (int part = 0; part < 2 && end < path.size(); ++part) {
      while (end < path.size() && !isSeparator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    // C:\x gives 3; C:x gives 2, a path relative to that drive's current folder.
    return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

// The last separator past the root, or npos.
std::size_t lastSeparator(std::string_view path, std::size_t root) {
  // Walks back from the end and stops before the root, so its separators never count.
  for (std::size_t at = path.size(); at > root; --at) {
    if (isSeparator(path[at - 1])) return at - 1;
  }
  return std::string_view::npos;
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
  const std::size_t root = rootLength(path);
  const std::size_t separator = lastSeparator(path, root);
  // A path that is only a root, such as C:\, has an empty last component.
  return std::string(path.substr(separator == std::string_view::npos ? root : separator + 1));
}

std::string parentFolder(std::string_view path) {
  const std::size_t root = rootLength(path);
  const std::size_t separator = lastSeparator(path, root);
  // C:\a\b gives C:\a, and C:\a gives the root C:\.
  if (separator != std::string_view::npos) return std::string(path.substr(0, separator));
  return root == 0 ? std::string(".") : std::string(path.substr(0, root));
}

std::string systemPath(std::string_view path) {
  std::string shown(path);
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

std::string longPathForm(const std::string& path) {
  return utf8Path(widePath(path));
}

std::string joinedPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // No separator after a bare drive, so C: and x join to C:x.
  if (!path.empty() && !isSeparator(path.back()) && !path.ends_with(':')) path += '\\';
  // Forward slashes in either part become backslashes.
  return systemPath(path + std::string(name));
}
