#include "ProjectPaths.h"

namespace fs = std::filesystem;

namespace {

fs::path absoluteOf(const std::string& path) {
  std::error_code ignored;  // only fails without a working folder; the path then stays as it is
  const fs::path absolute = fs::absolute(path, ignored);
  return (absolute.empty() ? fs::path(path) : absolute).lexically_normal();
}

}  // namespace

fs::path projectFolder(const std::string& projectPath) {
  return absoluteOf(projectPath).parent_path();
}

std::string pathForProjectFile(const std::string& path, const fs::path& folder) {
  if (path.empty()) return path;
  const fs::path absolute = absoluteOf(path);
  const fs::path inside = absolute.lexically_relative(folder);
  if (inside.empty() || *inside.begin() == "..") return absolute.string();
  return inside.string();
}

std::string pathFromProjectFile(const std::string& stored, const fs::path& folder) {
  if (stored.empty() || fs::path(stored).is_absolute()) return stored;
  return (folder / stored).lexically_normal().string();
}
