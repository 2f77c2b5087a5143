#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files the game sees together, whatever holds them: the packages of a folder,
// or the game's own archives and folders. Names are compared as the game
// compares them (nameKey), and each name is the file the game loads under it.
class FileSet {
 public:
  struct File {
    std::string name;      // with "/", in its own case
    std::string location;  // the archive or folder that holds it
  };
  virtual ~FileSet() = default;

  virtual std::optional<File> fileNamed(std::string_view name) const = 0;
  // The files directly in the folder, in no particular order.
  virtual std::vector<File> filesIn(std::string_view folder) const = 0;
  virtual bool empty() const = 0;
  // Throws FileError naming the file and why it cannot be read.
  virtual std::string read(const File& file) const = 0;
};
