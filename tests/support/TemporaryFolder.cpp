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
  std::error_code ignored;  // a destructor has no one to tell: what cannot go stays in the temporary folder
  std::filesystem::remove_all(fileSystemPath(path_), ignored);
}

std::string TemporaryFolder::filePath(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}
