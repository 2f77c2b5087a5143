/*
 * Decides whether a file of the mapper's data folder may be packed: nameProblem rejects names by
 * their characters, unwanted kind and hidden parts, then problem resolves the file's real path and
 * requires it to lie under the data folder's resolved root.
 */
#include "PublishCheck.h"

#include "formats/UnwantedFiles.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"
#include "text/NameKey.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> nameProblem(const std::string& path) {
  for (const char byte : path) {
    // The game reads "\" as "/": a name holding one would be an entry elsewhere.
    if (byte == '\\') return "its name holds \"\\\", which the game reads as a folder separator";
    if (!isPrintableAscii(static_cast<unsigned char>(byte))) {
      return "its name is not printable ASCII, which the game cannot load by name";
    }
  }
  if (const Unwanted kind = unwantedKind(nameKey(path)); kind != Unwanted::None) {
    return std::string(unwantedReason(kind));
  }
  // Checks the start of each path part: "maps/.cache/a.bsp" is refused at ".cache/a.bsp".
  for (std::string_view rest = path;; rest.remove_prefix(rest.find('/') + 1)) {
    if (rest.starts_with('.')) return "it is hidden (a part of its name starts with \".\")";
    if (rest.find('/') == std::string_view::npos) return std::nullopt;
  }
}

}  // namespace

PublishCheck::PublishCheck(const std::string& dataFolder) {
  std::error_code error;
  try {
    root_ = fileSystemPath(realPath(dataFolder));
  } catch (const FileError&) {
    // When the folder's real path cannot be found, its absolute normalized path is used instead;
    // the error code is ignored.
    root_ = fs::absolute(fileSystemPath(dataFolder), error).lexically_normal();
  }
}

std::optional<std::string> PublishCheck::problem(const std::string& path) const {
  if (auto problem = nameProblem(path)) return problem;
  fs::path real;
  try {
    real = fileSystemPath(realPath(utf8Path(root_ / fileSystemPath(path))));
  } catch (const FileError& failure) {
    return "its real path cannot be found: " + failure.reason();
  }
  // An empty relative path (no common root) or one starting with ".." means the resolved file lies
  // outside the folder.
  const fs::path inside = real.lexically_relative(root_);
  if (inside.empty() || *inside.begin() == "..") {
    return "it is reached through a symbolic link that leads out of the data folder";
  }
  return std::nullopt;
}
