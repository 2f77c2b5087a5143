#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package/ZipArchive.h"
#include "package/ZipArchiver.h"

// Writes packages. Entries up to a few hundred MiB are deflated whole by
// libdeflate and handed to libzip ready-made; larger ones are deflated by libzip
// as it writes them. Every package gets one new archive, written beside it,
// read back and checked, and only then renamed over the old one. Entries stay
// plain: deflated or stored, sizes in the local headers, no zip64.
class XZip : public ZipArchiver {
 public:
  XZip();
  ~XZip() override;

  void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                    const std::string& folderInArchive, int level) override;
  void Finish() override;
  std::string ResultText() const override;

 protected:
  // Called with the new archive before it is read back; lets tests damage it.
  virtual void archiveWritten(const std::string& /*path*/) {}

 private:
  struct Addition;

  // Writes the new archive; returns the old entries that were damaged already.
  std::vector<std::string> write(const std::string& temporary);
  // Checks every entry of the written archive; returns how many it holds.
  std::size_t readBack(const std::string& written, const std::vector<std::string>& alreadyDamaged);
  // Whether the entry's bytes come back as the central directory says.
  bool intact(const ZipArchive& archive, const ZipEntry& entry);

  std::string package_;
  std::optional<ZipArchive> old_;  // the package as it was, open from the first addition on
  std::vector<std::unique_ptr<Addition>> additions_;
  std::uint64_t held_ = 0;  // compressed bytes the additions hold in memory
  // Buffers reused from file to file while a package is written: a fresh page
  // costs the kernel more than filling it does.
  ByteBuffer wholeFile_;  // a whole input, then what an entry inflates to
  ByteBuffer raw_;        // an entry's data as stored

  // What the last Finish wrote.
  std::string written_;
  std::size_t entries_ = 0;
  std::uint64_t bytes_ = 0;
  std::vector<std::string> alreadyDamaged_;
};

// The names (no folder) of the files that writing the package at path makes
// beside it: the temporary file renamed over it, and libzip's for that one.
std::vector<std::string> packageTemporaryNames(const std::string& package);

// The libraries that write packages, with their versions, for the start-up banner.
std::string packingLibraries();
