#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The file operations of the build. Every failing call throws FileError.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The name (no folder) of the ordinary, non-hidden file at path as stored, or
  // empty when there is none. Never fails: anything unreadable counts as absent.
  virtual std::string lookup(const std::string& path) const = 0;
  virtual std::uint64_t length(const std::string& path) const = 0;
  virtual std::string readAll(const std::string& path) const = 0;
  // Leaves exactly `bytes` at path. Whatever was there stays until the new
  // content is complete, and then is replaced in one step.
  virtual void writeAll(const std::string& path, std::string_view bytes) = 0;
  // Copies source to target in pieces, replacing target as writeAll does. The
  // copy keeps the source's modification time: a package stamps its entries
  // with it, so an unchanged input gives an unchanged package.
  virtual void copyFile(const std::string& source, const std::string& target) = 0;
  // Gives path the modification time of model (as `touch -r model path`).
  virtual void copyModifiedTime(const std::string& model, const std::string& path) = 0;
  // Creates the folder and its missing parents; an existing folder is fine.
  virtual void makeFolders(const std::string& path) = 0;
};
