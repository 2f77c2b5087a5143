#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Reads the entries of one archive, found by their place in its central
// directory (as ZipLayout lists them). The archive is opened on the first
// read, so listing a package whose entries are never read costs nothing here.
// Reads throw FileError naming the entry, the archive and the library's reason.
class ZipEntryReader {
 public:
  explicit ZipEntryReader(std::string archive);
  ~ZipEntryReader();
  ZipEntryReader(ZipEntryReader&&) noexcept;
  ZipEntryReader& operator=(ZipEntryReader&&) noexcept;

  // The whole entry, inflated and checked against its CRC.
  std::string read(std::uint64_t index) const;
  // Up to `length` bytes from `offset` of the entry's inflated bytes, fewer
  // past its end. Only the entry's bytes up to the range's end are inflated,
  // and reads in ascending order go on where the last one stopped.
  std::string readRange(std::uint64_t index, std::uint64_t offset, std::uint64_t length) const;
  // The CRC-32 of the entry's bytes as they inflate, read in pieces; nothing
  // when they do not match the stored CRC or cannot be inflated.
  std::optional<std::uint32_t> checkedCrc(std::uint64_t index) const;

  const std::string& path() const { return path_; }

 private:
  struct Open;
  Open& open() const;

  std::string path_;
  mutable std::unique_ptr<Open> open_;
};
