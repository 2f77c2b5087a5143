#include "projectfile/ProjectFile.h"

#include "io/FileError.h"

namespace {

// A project file holds a few paths and a short script; anything much larger
// was chosen by mistake and is not read into memory.
constexpr std::uint64_t kLargestProjectFile = 1 << 20;

}  // namespace

ProjectRead readProjectFile(const std::string& path, const FileSystem& files) {
  std::string text;
  try {
    if (files.length(path) > kLargestProjectFile) {
      throw ProjectFileError('"' + path + "\" is too large for a project file (over 1 MiB)");
    }
    text = files.readAll(path);
  } catch (const FileError& failure) {
    throw ProjectFileError(failure.what());
  }
  return parseProjectFile(text, path);
}

void writeProjectFile(const std::string& path, const Project& project, FileSystem& files) {
  const std::string text = projectFileText(project, path);
  try {
    files.writeAll(path, text);
  } catch (const FileError& failure) {
    throw ProjectFileError(failure.what());
  }
}

std::string unknownKeysLine(const std::string& path, const std::vector<std::string>& keys) {
  std::string line = "Ignored unknown keys in \"" + path + "\":";
  for (const std::string& key : keys) line += (&key == &keys.front() ? " " : ", ") + key;
  return line + ".";
}
