#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zip/PackageWriter.h"

// Writes packages. Entries up to a few hundred MiB are deflated whole by
// libdeflate and handed to libzip ready-made; larger ones are deflated by libzip
// as it writes them. Every package gets one new archive, written beside it,
// read back and checked, and only then renamed over the old one. Entries stay
// plain: deflated or stored, sizes in the local headers, no zip64.
class XZip : public PackageWriter {
 public:
  XZip();
  ~XZip() override;

  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override;
  void AddToArchiveAs(const std::string& source, const std::string& package, bool replaceExisting,
                      const std::string& entryName, int level) override;
  void Finish() override;
  std::string ResultText() const override;

 protected:
  // Called with the new archive before it is read back; lets tests damage it.
  virtual void archiveWritten(const std::string& /*path*/) {}

 private:
  // The package being written: the old archive, the additions and the buffers
  // they share, from the first addition to Finish, which spends them whether it
  // succeeds or not.
  struct Pending;
  std::unique_ptr<Pending> pending_;

  // What the last Finish wrote.
  std::string written_;
  std::size_t entries_ = 0;
  std::uint64_t bytes_ = 0;
  std::vector<std::string> alreadyDamaged_;
};

// The libraries that write packages, with their versions, for the start-up banner.
std::string packingLibraries();
