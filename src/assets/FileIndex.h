#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/Archives.h"
#include "assets/FileSet.h"

// Files found by the names the game gives them (see nameKey in text/NameKey.h).
// Where a file lies, for a line and for reading it: in a folder, its path on
// disk; in an archive, the archive's path and the name inside after a "/".
std::string placeOfFile(std::string_view location, std::string_view path);

class FileIndex {
 public:
  struct File {
    std::string path;      // inside its location, with "/", in its own case
    std::string location;  // the folder or archive that holds it
  };

  void add(std::string path, std::string location);
  // Adds the files below the folder, named relative to it. Only its top level
  // is read now; each folder in it is read the first time a name inside it is
  // looked up, so a data folder inside a large tree costs only what the map
  // names. Throws FileError when a folder cannot be read, now or later.
  void addFolder(const std::string& folder);

  // Looks names up in the set as they are asked for, after the files added,
  // instead of holding its files: a set of many archives costs only what a
  // map names.
  void addSet(const FileSet& set);

  // Every file the name matches, in the order they were added: several when
  // their names differ only in case or several locations hold the name.
  const std::vector<File>& find(std::string_view name) const;
  bool contains(std::string_view name) const { return !find(name).empty(); }
  bool empty() const;
  // The files directly in the folder, sorted by name without regard to case.
  std::vector<File> filesIn(std::string_view folder) const;
  // What the folders added hold under the name that is no file the game
  // could read (a pipe, a device, a link to nothing), when nothing else is:
  // for a line naming it, where it would otherwise pass for missing.
  const File* notAFile(std::string_view name) const;
  // The same, directly in the folder.
  std::vector<File> notFilesIn(std::string_view folder) const;

 private:
  struct UnreadFolder {
    std::string location;
    std::string name;  // a folder directly in the location
  };
  // Reads the unread top-level folders that a name starting with `key` lies in.
  void readFoldersFor(std::string_view key) const;

  // What the name matches among the files added and in the sets.
  const std::vector<File>& foundWithSets(const std::string& key, std::string_view name) const;

  // Filled on lookup, hence mutable: finding never changes what is found.
  mutable std::unordered_map<std::string, std::vector<File>> files_;
  mutable std::unordered_map<std::string, std::vector<UnreadFolder>> unread_;  // by the folder's key
  mutable std::unordered_map<std::string, File> notFiles_;                     // by key
  std::vector<const FileSet*> sets_;
  mutable std::unordered_map<std::string, std::vector<File>> foundWithSets_;  // by key, as looked up
};
