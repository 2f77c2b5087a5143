#include "ProjectPaths.h"
#include "io/PathText.h"

namespace fs = std::filesystem;

namespace {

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
  const fs::path inside = resolved.lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return utf8Path(resolved);
}
