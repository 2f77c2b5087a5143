#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "zip/ZipLayout.h"

class RawArchiveFile;

// Reads the entries of one archive where its ZipLayout found their data,
// without a zip library: stored entries as they lie, deflated ones inflated a
// piece at a time, so that what the archive claims never decides how much is
// held. Every read that reaches an entry's end checks its size and CRC. The
// archive is opened on the first read and stays open while the reader lives.
// Reads throw FileError naming the entry, the archive and the reason.
class ZipEntryReader {
 public:
  explicit ZipEntryReader(std::string archive);
  ~ZipEntryReader();
  ZipEntryReader(ZipEntryReader&&) noexcept;
  ZipEntryReader& operator=(ZipEntryReader&&) noexcept;

  // The whole entry, checked against its size and CRC. Holds as many bytes
  // as the record claims: the caller decides what it will hold.
  std::string read(const ZipRecord& record) const;
  // Up to `length` bytes from `offset` of the entry's inflated bytes, fewer
  // past its end. Only the entry's bytes up to the range's end are inflated,
  // and reads in ascending order go on where the last one stopped.
  std::string readRange(const ZipRecord& record, std::uint64_t offset, std::uint64_t length) const;
  // Reads the entry to its end a piece at a time, and checks its size and
  // CRC; `read`, when given, hears of each piece's packed bytes as they are read.
  void checkWhole(const ZipRecord& record, const std::function<void(std::uint64_t packed)>& read = {}) const;

  // Closes the archive; the next read opens it again.
  void close() const;

  const std::string& path() const { return path_; }

 private:
  struct Cursor;
  Cursor start(const ZipRecord& record) const;
  std::size_t produce(Cursor& cursor, char* into, std::size_t wanted) const;
  void finish(Cursor& cursor, const std::function<void(std::uint64_t packed)>& read = {}) const;
  const RawArchiveFile& file() const;

  std::string path_;
  mutable std::unique_ptr<RawArchiveFile> file_;
  mutable std::unique_ptr<Cursor> cursor_;  // the entry last read by range
};
