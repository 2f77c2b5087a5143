/*
 * Collects every file below a folder by recursing through listFolder. Each result is a relative
 * name built with "/", while the disk path to the next folder is joined in the system's form.
 */
#include "io/FolderListing.h"
#include "io/PathText.h"

namespace {

void walk(const std::string& folder, const std::string& relative, std::vector<std::string>& files,
          std::vector<std::string>* others) {
  for (const FolderEntry& entry : listFolder(folder)) {
    const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (entry.kind == FolderEntry::Kind::File) files.push_back(name);
    if (entry.kind == FolderEntry::Kind::Other && others != nullptr) others->push_back(name);
    // Folders reached through links are not entered, so a link back to a parent cannot make the
    // walk endless.
    if (entry.kind == FolderEntry::Kind::Folder && !entry.link) {
      walk(joinedPath(folder, entry.name), name, files, others);
    }
  }
}

}  // namespace

std::vector<std::string> everyFileBelow(const std::string& folder, std::vector<std::string>* others) {
  std::vector<std::string> files;
  walk(folder, "", files, others);
  return files;
}
