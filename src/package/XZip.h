#pragma once

#include <cstdint>
#include <string>

#include "package/ZipArchiver.h"

// Writes packages with libzip. Entries are plain deflated (or stored) files with
// sizes in the local headers: the layout the game's loader reads. libzip writes
// the whole new archive beside the old one and renames it into place on close,
// so a failed addition leaves the previous package intact.
class XZip : public ZipArchiver {
 public:
  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override;
  std::string ResultText() const override;

 private:
  std::string package_;  // the archive of the last successful addition
  std::int64_t entries_ = 0;
  std::uint64_t bytes_ = 0;
};

// The version of the zip library that writes packages, for the start-up banner.
std::string zipLibraryVersion();
