#include "support/TemporaryFolder.h"

#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "io/PathText.h"

TemporaryFolder::TemporaryFolder() {
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  std::random_device entropy;
  // A name another test running beside this one has taken is tried again with other letters.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "cratewright-test-";
    for (int letter = 0; letter < 8; ++letter) name += "abcdefghijklmnopqrstuvwxyz0123456789"[entropy() % 36];
    const std::filesystem::path folder = parent / fileSystemPath(name);
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) {
      path_ = utf8Path(folder);
      return;
    }
    if (error)
      throw std::runtime_error("could not create a folder in \"" + utf8Path(parent) + "\": " + error.message());
  }
  throw std::runtime_error("could not find a free folder name in \"" + utf8Path(parent) + "\"");
}

TemporaryFolder::~TemporaryFolder() {
  namespace fs = std::filesystem;
  const fs::path folder = fileSystemPath(path_);
  std::error_code error;  // a destructor has no one to tell: what cannot go stays in the temporary folder
  fs::remove_all(folder, error);
  if (!error) return;
  // Windows deletes no read-only file, and a test may have left one.
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(folder, error);
}

std::string TemporaryFolder::filePath(std::string_view relative) const {
  return joinedPath(path_, relative);
}
