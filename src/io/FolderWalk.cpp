#include "io/FolderListing.h"
#include "io/PathText.h"

namespace {

void walk(const std::string& folder, const std::string& relative, std::vector<std::string>& files) {
  for (const FolderEntry& entry : listFolder(folder)) {
    const std::string name = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (entry.kind == FolderEntry::Kind::File) files.push_back(name);
    if (entry.kind == FolderEntry::Kind::Folder && !entry.link) walk(joinedPath(folder, entry.name), name, files);
  }
}

}  // namespace

std::vector<std::string> everyFileBelow(const std::string& folder) {
  std::vector<std::string> files;
  walk(folder, "", files);
  return files;
}
