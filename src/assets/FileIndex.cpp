/*
 * Indexes files under their nameKey so the game's lookups find them, whether they lie in folders,
 * in added archives or in FileSets that are searched on demand. A folder's top level is listed
 * when it is added. Each subfolder is read only when a key whose first component names it is
 * looked up, and then it is read for every location that holds it. Entries that are neither files
 * nor folders are kept apart so that lines can name them. With sets present, find merges the added
 * files with each set's match and caches the result per key. archivesIn lists a folder's packages
 * in path order.
 */
#include "FileIndex.h"

#include <algorithm>
#include <functional>

#include "formats/AssetNames.h"
#include "formats/PackageMembers.h"
#include "io/FileError.h"
#include "io/FolderListing.h"
#include "io/PathText.h"
#include "text/NameKey.h"

namespace {

// Returns the text up to the first "/", or the whole key when there is none; for example,
// "textures/a.tga" gives "textures".
std::string_view firstComponent(std::string_view key) {
  return key.substr(0, key.find('/'));
}

}  // namespace

std::string placeOfFile(std::string_view location, std::string_view path) {
  // A file in an archive is named "archive/path"; a file in a folder gets a joined disk path.
  if (nameKey(extensionOf(location)) == kPackageExtension) return std::string(location) + "/" + std::string(path);
  return joinedPath(location, path);
}

void FileIndex::add(std::string path, std::string location) {
  std::string key = nameKey(path);
  // Appends, so files whose names differ only in case, or the same name from several locations,
  // are all kept in the order they were added.
  files_[std::move(key)].push_back({std::move(path), std::move(location)});
}

void FileIndex::addSet(const FileSet& set) {
  sets_.push_back(&set);
}

void FileIndex::addFolder(const std::string& folder) {
  // An entry whose kind cannot be told (a dangling link), a pipe or a device
  // is neither a file nor a folder the game could read: it is kept apart, to
  // be named where a name finds it.
  for (FolderEntry& entry : listFolder(folder)) {
    // A top-level folder is only recorded here; files are indexed now; anything else goes to
    // notFiles_, where the first entry for a key is kept.
    if (entry.kind == FolderEntry::Kind::Folder) {
      unread_[nameKey(entry.name)].push_back({folder, std::move(entry.name)});
    } else if (entry.kind == FolderEntry::Kind::File) {
      add(std::move(entry.name), folder);
    } else {
      std::string key = nameKey(entry.name);
      notFiles_.try_emplace(std::move(key), File{std::move(entry.name), folder});
    }
  }
}

void FileIndex::readFoldersFor(std::string_view key) const {
  // Only folders named by the key's first component are read. For example, a lookup of
  // "textures/x/y.tga" reads every unread "textures" folder.
  const auto unread = unread_.find(std::string(firstComponent(key)));
  if (unread == unread_.end()) return;
  // The folders are moved out and erased before they are read, so each one is read only once.
  const std::vector<UnreadFolder> folders = std::move(unread->second);
  unread_.erase(unread);
  for (const UnreadFolder& folder : folders) {
    std::vector<std::string> others;
    for (const std::string& below : everyFileBelow(joinedPath(folder.location, folder.name), &others)) {
      // Paths below get the folder's name as a prefix, so they match the game's full names.
      std::string path = folder.name + "/" + below;
      files_[nameKey(path)].push_back({std::move(path), folder.location});
    }
    for (const std::string& below : others) {
      std::string path = folder.name + "/" + below;
      std::string pathKey = nameKey(path);
      notFiles_.try_emplace(std::move(pathKey), File{std::move(path), folder.location});
    }
  }
}

const std::vector<FileIndex::File>& FileIndex::find(std::string_view name) const {
  // A static empty vector lets a lookup with no match still return a reference.
  static const std::vector<File> kNone;
  const std::string key = nameKey(name);
  readFoldersFor(key);
  if (!sets_.empty()) return foundWithSets(key, name);
  const auto found = files_.find(key);
  return found == files_.end() ? kNone : found->second;
}

const std::vector<FileIndex::File>& FileIndex::foundWithSets(const std::string& key, std::string_view name) const {
  // The first lookup of a key builds the merged list, with the added files first and then each set
  // in order; later lookups return that cached list.
  const auto [found, first] = foundWithSets_.try_emplace(key);
  if (first) {
    if (const auto added = files_.find(key); added != files_.end()) found->second = added->second;
    for (const FileSet* set : sets_) {
      if (std::optional<FileSet::File> file = set->fileNamed(name)) {
        found->second.push_back({std::move(file->name), std::move(file->location)});
      }
    }
  }
  return found->second;
}

const FileIndex::File* FileIndex::notAFile(std::string_view name) const {
  const std::string key = nameKey(name);
  readFoldersFor(key);
  const auto found = notFiles_.find(key);
  return found == notFiles_.end() ? nullptr : &found->second;
}

std::vector<FileIndex::File> FileIndex::notFilesIn(std::string_view folder) const {
  // For example, "scripts" gives the prefix "scripts/", whose first component is the folder to
  // read.
  const std::string prefix = nameKey(folder) + "/";
  readFoldersFor(prefix);
  std::vector<File> found;
  for (const auto& [key, file] : notFiles_) {
    // Only direct children count: nothing may follow another "/" after the prefix.
    if (key.starts_with(prefix) && key.find('/', prefix.size()) == std::string::npos) found.push_back(file);
  }
  std::sort(found.begin(), found.end(), [](const File& a, const File& b) { return nameKey(a.path) < nameKey(b.path); });
  return found;
}

bool FileIndex::empty() const {
  // Unread folders count as content without being read, so the check lists nothing new.
  return files_.empty() && unread_.empty() &&
         std::all_of(sets_.begin(), sets_.end(), [](const FileSet* set) { return set->empty(); });
}

std::vector<FileIndex::File> FileIndex::filesIn(std::string_view folder) const {
  const std::string prefix = nameKey(folder) + "/";
  readFoldersFor(prefix);
  std::vector<std::pair<std::string, File>> found;
  for (const auto& [key, files] : files_) {
    // Keeps only direct children of the folder, as notFilesIn does.
    if (!key.starts_with(prefix) || key.find('/', prefix.size()) != std::string::npos) continue;
    for (const File& file : files) found.emplace_back(key, file);
  }
  for (const FileSet* set : sets_) {
    for (FileSet::File& file : set->filesIn(folder)) {
      std::string key = nameKey(file.name);
      found.emplace_back(std::move(key), File{std::move(file.name), std::move(file.location)});
    }
  }
  // Stable, so files of one name keep the order they were added in.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<File> sorted;
  for (auto& [key, file] : found) sorted.push_back(std::move(file));
  return sorted;
}

// Regular files with the package extension are returned, and Other entries too when alsoUnreadable
// is set, sorted by full path.
std::vector<std::string> archivesIn(const std::string& folder, bool alsoUnreadable) {
  std::vector<std::string> archives;
  for (const FolderEntry& entry : listFolder(folder)) {
    const bool wanted =
        entry.kind == FolderEntry::Kind::File || (alsoUnreadable && entry.kind == FolderEntry::Kind::Other);
    if (wanted && nameKey(extensionOf(entry.name)) == kPackageExtension) {
      archives.push_back(joinedPath(folder, entry.name));
    }
  }
  std::sort(archives.begin(), archives.end());
  return archives;
}
