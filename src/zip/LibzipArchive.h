#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/ByteBuffer.h"
#include "work/WorkWatch.h"

struct zip;

// An entry as the archive's central directory describes it.
struct ZipEntry {
  std::uint64_t index = 0;
  std::string name;  // as stored, bytes unchanged
  std::uint64_t size = 0;
  std::uint64_t compressedSize = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
};

// An entry's data compressed before it reaches the archive, written as it is.
struct PreparedData {
  ByteBuffer bytes;  // raw deflate data, or the plain bytes when stored
  bool stored = false;
  std::uint64_t size = 0;  // uncompressed
  std::uint32_t crc = 0;
  std::uint16_t optionBits = 0;  // general-purpose bits 1-2
};

// The one place that calls libzip. Every failure throws FileError naming the
// archive and libzip's reason. An archive not closed is discarded, leaving the
// file on disk as it was.
class LibzipArchive {
 public:
  static LibzipArchive openForReading(const std::string& path);
  // A new, empty archive that close() writes at path, whatever is there now.
  // libzip writes it to kTemporarySuffix appended to path first, then renames it.
  static LibzipArchive createAt(const std::string& path);
  // libzip names its temporary files differently on each system.
  static const std::string_view kTemporarySuffix;

  LibzipArchive(LibzipArchive&&) noexcept;
  LibzipArchive& operator=(LibzipArchive&&) noexcept;
  ~LibzipArchive();

  std::vector<ZipEntry> entries() const;
  ZipEntry entry(std::uint64_t index) const;
  // Copies an entry of another archive as it is stored: no inflating, no
  // deflating; its time, attributes and comment come along.
  void copyEntry(const LibzipArchive& from, const ZipEntry& entry);
  void copyArchiveComment(const LibzipArchive& from);
  // Entries we add carry the given time and the same attributes whatever the
  // file's own, and no extra fields: the same inputs give the same bytes.
  // The archive holds the data until close() hands its buffers back.
  void addPrepared(const std::string& name, PreparedData data, std::time_t modified);
  // libzip deflates the file itself as it writes: for entries too large to hold.
  void addDeflatedFile(const std::string& name, const std::string& path, int zlibLevel, std::time_t modified);
  // While close() writes, `written` hears the share done (0 to 1) and a stop
  // asked of the watch cancels the write: close() then throws WorkStopped, and
  // libzip takes its temporary file away. The watch must outlive close().
  void watchWith(const WorkWatch& watch, std::function<void(double)> written);
  // Writes the archive; hands back the buffers of the prepared data, to serve again.
  std::vector<ByteBuffer> close();

  // The entry's data as stored, into `into`, which is made large enough.
  // Throws FileError naming the entry and libzip's reason when it cannot be read.
  void readCompressed(const ZipEntry& entry, ByteBuffer& into) const;
  // The entry's bytes, inflated and checked against its CRC by libzip.
  std::string readEntry(const ZipEntry& entry) const;
  // The CRC-32 of the entry's bytes as libzip's own reader inflates them, in
  // pieces; nothing when they are damaged or in a form libzip cannot check.
  // Throws FileError when the system fails the read. Between pieces it is a
  // safe point of the watch, which hears how many bytes are inflated.
  std::optional<std::uint32_t> inflatedCrcInPieces(const ZipEntry& entry, const WorkWatch& watch = {}) const;

  const std::string& path() const { return path_; }
  static std::string libraryVersion();

 private:
  struct Discard {
    void operator()(zip* archive) const;
  };
  LibzipArchive(std::unique_ptr<zip, Discard> archive, std::string path);
  [[noreturn]] void fail(std::string_view action) const;
  // Gives an entry we added its time and attributes.
  void stamp(std::uint64_t index, std::time_t modified, std::string_view action);

  // Before archive_, so an archive never closed is discarded while the data its
  // entries would read is still there.
  std::vector<std::unique_ptr<PreparedData>> prepared_;
  std::unique_ptr<zip, Discard> archive_;
  std::string path_;
  std::unique_ptr<std::function<void(double)>> written_;  // on the heap: libzip holds its address
};
