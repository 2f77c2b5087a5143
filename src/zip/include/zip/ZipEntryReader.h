#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "zip/ZipLayout.h"

class RawArchiveFile;

// Reads the entries of one archive, each given by its record in the archive's
// ZipLayout and its place in the central directory. Stored entries, and
// deflated ones read whole, are read where the layout found their data. A
// deflated entry read in pieces goes through libzip. The archive is opened on
// the first read that needs it and stays open while the reader lives. Reads
// throw FileError naming the entry, the archive and the reason.
class ZipEntryReader {
 public:
  explicit ZipEntryReader(std::string archive);
  ~ZipEntryReader();
  ZipEntryReader(ZipEntryReader&&) noexcept;
  ZipEntryReader& operator=(ZipEntryReader&&) noexcept;

  // The whole entry, inflated and checked against its CRC.
  std::string read(const ZipRecord& record, std::uint64_t index) const;
  // Up to `length` bytes from `offset` of the entry's inflated bytes, fewer
  // past its end. Only the entry's bytes up to the range's end are inflated,
  // and reads in ascending order go on where the last one stopped.
  std::string readRange(const ZipRecord& record, std::uint64_t index, std::uint64_t offset, std::uint64_t length) const;
  // The CRC-32 of the entry's bytes as they inflate, read in pieces; nothing
  // when they do not match the stored CRC or cannot be inflated.
  std::optional<std::uint32_t> checkedCrc(const ZipRecord& record, std::uint64_t index) const;

  // Closes the archive; the next read opens it again.
  void close() const;

  const std::string& path() const { return path_; }

 private:
  struct Open;
  Open& open() const;
  const RawArchiveFile& file() const;

  std::string path_;
  mutable std::unique_ptr<Open> open_;
  mutable std::unique_ptr<RawArchiveFile> file_;
};
