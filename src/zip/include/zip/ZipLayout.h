#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileError.h"

// An archive's records as they lie in the file, read without a zip library:
// the end record, the central directory and each entry's local header, so
// that what a library would quietly accept (zip64, encryption, other methods,
// a local header that says something else, a directory that holds more than
// its end record counts, entries that share bytes) can be told.
struct ZipRecord {
  std::string name;  // as stored, bytes unchanged
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localHeaderOffset = 0;
  // Where its data starts, past the local header; nothing when the local
  // header is missing or its data runs past the end of the file.
  std::optional<std::uint64_t> dataOffset;
  bool zip64 = false;                     // the central record or the local header has zip64 fields
  std::vector<std::string> mismatches;    // how the local header (or data descriptor) disagrees with the record
  std::vector<std::string> recordFaults;  // what is wrong with the central record itself
  std::vector<std::string> overlaps;      // which bytes of the archive its own share with others

  bool encrypted() const { return (flags & 0x0001) != 0; }
  bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

struct ZipLayout {
  // In central directory order, folders too; every record the directory
  // holds, whatever its end record counts, but no more than one past the
  // most a package may hold.
  std::vector<ZipRecord> records;
  bool zip64End = false;              // the archive ends with zip64 records
  std::vector<std::string> problems;  // the directory as a whole: end records, counts, sizes, bytes between
};

// The file was read and is no zip archive at all: no end record, or a central
// directory outside the file.
class NotAZipArchive : public FileError {
 public:
  using FileError::FileError;
};

// Throws NotAZipArchive, or FileError when the file cannot be read; the reason
// says why.
ZipLayout readZipLayout(const std::string& path);
// The same for an archive in memory; throws only NotAZipArchive.
ZipLayout parseZipLayout(std::string_view bytes);
