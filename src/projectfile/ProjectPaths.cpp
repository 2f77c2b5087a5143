#include "ProjectPaths.h"
#include "io/PathText.h"

namespace fs = std::filesystem;

namespace {

bool leaves(const fs::path& path, const fs::path& folder) {
  const fs::path inside = path.lexically_relative(folder);
  return inside.empty() || *inside.begin() == "..";
}

// The path with every link on its way followed, as the system will open it;
// nothing when that cannot be told (a loop of links, a folder that cannot be read).
std::optional<fs::path> realOf(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(path, error);
  if (error) return std::nullopt;
  return real;
}

fs::path absoluteOf(const std::string& path) {
  std::error_code ignored;  // only fails without a working folder; the path then stays as it is
  const fs::path absolute = fs::absolute(fileSystemPath(path), ignored);
  return (absolute.empty() ? fileSystemPath(path) : absolute).lexically_normal();
}

}  // namespace

fs::path projectFolder(const std::string& projectPath) {
  return absoluteOf(projectPath).parent_path();
}

std::string pathForProjectFile(const std::string& path, const fs::path& folder) {
  if (path.empty()) return path;
  const fs::path absolute = absoluteOf(path);
  const fs::path inside = absolute.lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") return utf8Path(absolute);
  // Written with "/", which every system reads: the folder may move to another.
  return genericUtf8Path(inside);
}

std::optional<std::string> pathFromProjectFile(const std::string& stored, const fs::path& folder) {
  if (stored.empty() || fileSystemPath(stored).is_absolute()) return stored;
  // Joined, a path that starts at a root (as "\\x" does on Windows) leaves the folder too.
  const fs::path resolved = (folder / fileSystemPath(stored)).lexically_normal();
  if (leaves(resolved, folder)) return std::nullopt;
  // Nor by a link on the way that leads elsewhere.
  const std::optional<fs::path> realFolder = realOf(folder);
  const std::optional<fs::path> real = realOf(resolved);
  if (!realFolder || !real || leaves(*real, *realFolder)) return std::nullopt;
  return utf8Path(resolved);
}
