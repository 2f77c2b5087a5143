#include "projectfile/ProjectFile.h"

#include <tuple>

#include "inputs/InputCheck.h"
#include "TomlShape.h"
#include "io/FileError.h"

namespace {

// A project is passed around, and is built from as it stands: what it names
// must be there, and be what the package needs in that role, or the package
// would publish whatever file it points at.
void requireNamedFiles(const std::string& projectPath, const Project& project) {
  for (const auto& [what, path, role] : {std::tuple{"map", &project.map, Member::Map},
                                         std::tuple{"screenshot", &project.screenshot, Member::Screenshot}}) {
    if (path->empty()) continue;
    if (const auto problem = checkInput(*path, role)) {
      throw ProjectFileError(std::string("the ") + what + " \"" + *path + "\" that \"" + projectPath + "\" names " +
                             problem->reason);
    }
  }
}

}  // namespace

ProjectRead readProjectFile(const std::string& path, const FileSystem& files) {
  std::string text;
  try {
    if (files.length(path) > kLargestProjectText) {
      throw ProjectFileError('"' + path + "\" is too large for a project file (over 1 MiB)");
    }
    text = files.readAll(path);
  } catch (const FileError& failure) {
    throw ProjectFileError(failure.what());
  }
  ProjectRead read = parseProjectFile(text, path);
  requireNamedFiles(path, read.project);
  return read;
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
