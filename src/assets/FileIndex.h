#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Files found by the names the game gives them (see nameKey).
class FileIndex {
 public:
  struct File {
    std::string path;      // inside its location, with "/", in its own case
    std::string location;  // the folder or archive that holds it
  };

  void add(std::string path, std::string location);
  // Every file the name matches, in the order they were added: several when
  // their names differ only in case or several locations hold the name.
  const std::vector<File>& find(std::string_view name) const;
  bool contains(std::string_view name) const { return !find(name).empty(); }
  bool empty() const { return files_.empty(); }

 private:
  std::unordered_map<std::string, std::vector<File>> files_;
};

// Adds every ordinary file below the folder, named relative to it, with the
// folder as their location, and returns those names. Throws FileError when the
// folder cannot be read.
std::vector<std::string> addFolder(FileIndex& index, const std::string& folder);

// Every "*.pk3" directly in the folder, sorted by name. Throws FileError.
std::vector<std::string> archivesIn(const std::string& folder);
