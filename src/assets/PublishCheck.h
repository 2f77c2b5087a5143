#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What may go from the mapper's data folder into a package, which is published:
// only the folder's own files (never one reached through a link leading out of
// it, since the folder may be a home folder), nothing hidden, no code,
// configuration or other programs' files, and only names the game can load.
class PublishCheck {
 public:
  explicit PublishCheck(const std::string& dataFolder);

  // Why the file (named relative to the data folder) must be left out, or
  // nothing when it may be packed.
  std::optional<std::string> problem(const std::string& path) const;

 private:
  std::filesystem::path root_;  // the data folder with every link resolved
};
