#include "assets/FileIndex.h"

#include <algorithm>
#include <filesystem>

#include "assets/AssetNames.h"
#include "package/FileError.h"

namespace fs = std::filesystem;

void FileIndex::add(std::string path, std::string location) {
  std::string key = nameKey(path);
  files_[std::move(key)].push_back({std::move(path), std::move(location)});
}

const std::vector<FileIndex::File>& FileIndex::find(std::string_view name) const {
  static const std::vector<File> kNone;
  const auto found = files_.find(nameKey(name));
  return found == files_.end() ? kNone : found->second;
}

std::vector<std::string> addFolder(FileIndex& index, const std::string& folder) {
  std::vector<std::string> added;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    std::error_code unreadable;  // a dangling link or the like: not a file the game could load either
    if (walk->is_regular_file(unreadable)) {
      added.push_back(walk->path().lexically_relative(folder).generic_string());
      index.add(added.back(), folder);
    }
  }
  if (error) throw FileError("could not read the folder", folder, error.message());
  return added;
}

std::vector<std::string> archivesIn(const std::string& folder) {
  std::vector<std::string> archives;
  std::error_code error;
  for (fs::directory_iterator list(folder, error); !error && list != fs::directory_iterator(); list.increment(error)) {
    std::error_code unreadable;
    if (list->is_regular_file(unreadable) && nameKey(extensionOf(list->path().filename().string())) == ".pk3") {
      archives.push_back(list->path().string());
    }
  }
  if (error) throw FileError("could not read the folder", folder, error.message());
  std::sort(archives.begin(), archives.end());
  return archives;
}
