#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "io/Descriptor.h"

// Keeps a second build of the same package from running at the same time, from
// this program or another. The lock is a file only while it is held.
class BuildLock {
 public:
  // Takes the lock at path, trying again for `patience`; nothing when another
  // build still holds it then. Throws FileError when the lock file cannot be made.
  static std::unique_ptr<BuildLock> take(const std::string& path, std::chrono::milliseconds patience);

  BuildLock(const BuildLock&) = delete;
  BuildLock& operator=(const BuildLock&) = delete;
  ~BuildLock();

 private:
  explicit BuildLock(Descriptor file) : file_(std::move(file)) {}

  Descriptor file_;
};
