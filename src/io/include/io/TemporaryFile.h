#pragma once

#include <optional>
#include <string>

#include "io/Descriptor.h"

// A file written beside its target and renamed over it, so the target is always
// either the old file or the complete new one. Its name says whose it is,
// ".dm1.bsp.cratewright-Ab12Cd", so leftovers of a killed build can be found.
class TemporaryFile {
 public:
  // Throws FileError("could not write", target, why).
  explicit TemporaryFile(std::string target);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Removes the file unless it was committed.
  ~TemporaryFile();

  // The open file; failures on it name the target.
  const Descriptor& file() const { return *file_; }
  const std::string& path() const { return path_; }

  // Closes the descriptor (others may then write the file by its path).
  void closeFile();
  // Gives the file the target's permissions (or the usual ones for a new file)
  // and renames it over the target. durable: flushed to disk first.
  void commit(bool durable);

  // Removes what killed builds left beside target.
  static void removeLeftovers(const std::string& target);

  // The name (no folder) of target's temporary file, its random part as "XXXXXX".
  static std::string nameFor(const std::string& target);

 private:
  [[noreturn]] void fail(const std::string& reason) const;

  std::string target_;
  std::string path_;
  std::optional<Descriptor> file_;
  bool committed_ = false;
};
