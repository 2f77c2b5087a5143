#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/FileError.h"

// An archive's records as they lie in the file, read without a zip library:
// the central directory and each entry's local header, so that what a
// library would quietly accept (zip64, encryption, other methods, a local
// header that says something else) can be told.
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
  bool zip64 = false;                   // the central record or the local header has zip64 fields
  std::vector<std::string> mismatches;  // how the local header disagrees with the central record

  bool encrypted() const { return (flags & 0x0001) != 0; }
  bool isFolder() const { return !name.empty() && name.back() == '/'; }
};

struct ZipLayout {
  std::vector<ZipRecord> records;     // in central directory order, folders too
  bool zip64End = false;              // the archive ends with zip64 records
  std::vector<std::string> problems;  // the directory as a whole: counts, a truncated record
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
