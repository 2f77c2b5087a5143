#pragma once

#include "io/FileSystem.h"

// The real file system, through the POSIX calls so every failure keeps its errno.
class DiskFileSystem : public FileSystem {
 public:
  std::string lookup(const std::string& path) const override;
  std::uint64_t length(const std::string& path) const override;
  std::string readAll(const std::string& path) const override;
  void writeAll(const std::string& path, std::string_view bytes) override;
  void copyFile(const std::string& source, const std::string& target) override;
  void copyModifiedTime(const std::string& model, const std::string& path) override;
  void makeFolders(const std::string& path) override;
};
