#include "zip/ZipEntryReader.h"

#include <algorithm>
#include <vector>

#include "LibzipArchive.h"
#include "RawArchiveFile.h"
#include "bytes/ByteBuffer.h"
#include "deflate/Deflate.h"
#include "io/FileError.h"

namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::int64_t kPiece = std::int64_t{1} << 20;

std::string readAction(const ZipRecord& record) {
  return "could not read \"" + record.name + "\" in";
}

// Where the entry's data lies, or why it cannot be read from there.
std::int64_t dataOffsetOf(const ZipRecord& record, const std::string& archive) {
  if (!record.dataOffset) {
    throw FileError(readAction(record), archive, "its local header is missing or its data runs past the end");
  }
  return static_cast<std::int64_t>(*record.dataOffset);
}

// The most a deflated entry of `size` bytes can take, with room to spare:
// stored blocks add 5 bytes in 65,535, fixed codes 9 bits a byte.
std::uint64_t mostDeflatedBytes(std::uint64_t size) {
  return size + size / 8 + 1024;
}

// The entry's data as stored, all of it.
std::string storedData(const ZipRecord& record, const RawArchiveFile& file) {
  const std::string& archive = file.path();
  std::string data = file.read(dataOffsetOf(record, archive), static_cast<std::int64_t>(record.compressedSize));
  if (data.size() != record.compressedSize) {
    throw FileError(readAction(record), archive,
                    "the archive ends after " + std::to_string(data.size()) + " of its " +
                        std::to_string(record.compressedSize) + " bytes");
  }
  return data;
}

}  // namespace

// libzip's view of the archive, and the entry last read by range with how far it has got.
struct ZipEntryReader::Open {
  LibzipArchive archive;
  std::optional<ZipEntryStream> stream;
  std::uint64_t streamIndex = 0;
  std::uint64_t position = 0;
};

ZipEntryReader::ZipEntryReader(std::string archive) : path_(std::move(archive)) {}
ZipEntryReader::~ZipEntryReader() = default;
ZipEntryReader::ZipEntryReader(ZipEntryReader&&) noexcept = default;
ZipEntryReader& ZipEntryReader::operator=(ZipEntryReader&&) noexcept = default;

const RawArchiveFile& ZipEntryReader::file() const {
  if (!file_) file_ = std::make_unique<RawArchiveFile>(path_);
  return *file_;
}

ZipEntryReader::Open& ZipEntryReader::open() const {
  if (!open_) open_ = std::make_unique<Open>(Open{LibzipArchive::openForReading(path_), std::nullopt, 0, 0});
  return *open_;
}

void ZipEntryReader::close() const {
  open_.reset();
  file_.reset();
}

std::string ZipEntryReader::read(const ZipRecord& record, std::uint64_t index) const {
  if (record.method == kStored && record.compressedSize != record.size) {
    throw FileError(readAction(record), path_,
                    "it is stored in " + std::to_string(record.compressedSize) + " bytes, but its size is " +
                        std::to_string(record.size));
  }
  // Data far larger than its size could be the rest of the file: libzip reads
  // it in pieces, so only the size is ever held.
  if ((record.method != kStored && record.method != kDeflated) ||
      (record.method == kDeflated && record.compressedSize > mostDeflatedBytes(record.size))) {
    const LibzipArchive& archive = open().archive;
    return archive.readEntry(archive.entry(index));
  }
  const std::string data = storedData(record, file());
  if (record.method == kStored) {
    // Its size is its stored length, checked above and as it was read.
    if (crc32Of(data) != record.crc) {
      throw FileError(readAction(record), path_, "its bytes do not match its size and CRC");
    }
    return data;
  }
  ByteBuffer inflated;
  if (inflatedCrc(data, record.size, inflated) != record.crc) {
    throw FileError(readAction(record), path_, "its data does not inflate to its size and CRC");
  }
  return std::string(inflated.view());
}

std::string ZipEntryReader::readRange(const ZipRecord& record, std::uint64_t index, std::uint64_t offset,
                                      std::uint64_t length) const {
  if (record.method == kStored) {
    const std::uint64_t stored = std::min(record.size, record.compressedSize);
    if (offset >= stored) return {};
    return file().read(dataOffsetOf(record, path_) + static_cast<std::int64_t>(offset),
                       static_cast<std::int64_t>(std::min(length, stored - offset)));
  }
  Open& state = open();
  // Inflating has no way back: an earlier offset starts the entry over.
  if (!state.stream || state.streamIndex != index || state.position > offset) {
    state.stream.reset();
    state.stream = state.archive.openEntry(state.archive.entry(index));
    state.streamIndex = index;
    state.position = 0;
  }
  std::vector<char> skipped(std::min<std::uint64_t>(offset - state.position, 1 << 16));
  while (state.position < offset) {
    const std::size_t got =
        state.stream->read(skipped.data(), std::min<std::uint64_t>(skipped.size(), offset - state.position));
    if (got == 0) return {};
    state.position += got;
  }
  // Grown as the bytes come, so a length the archive lies about costs nothing.
  std::string bytes;
  std::vector<char> piece(std::min<std::uint64_t>(length, 1 << 20));
  while (bytes.size() < length) {
    const std::size_t got =
        state.stream->read(piece.data(), std::min<std::uint64_t>(piece.size(), length - bytes.size()));
    if (got == 0) break;
    bytes.append(piece.data(), got);
  }
  state.position += bytes.size();
  return bytes;
}

std::optional<std::uint32_t> ZipEntryReader::checkedCrc(const ZipRecord& record, std::uint64_t index) const {
  if (record.method != kStored) {
    const LibzipArchive& archive = open().archive;
    return archive.inflatedCrcInPieces(archive.entry(index));
  }
  if (record.compressedSize != record.size) return std::nullopt;
  const std::int64_t start = dataOffsetOf(record, path_);
  const auto size = static_cast<std::int64_t>(record.size);
  std::uint32_t crc = 0;
  for (std::int64_t done = 0; done < size;) {
    const std::string piece = file().read(start + done, std::min(kPiece, size - done));
    if (piece.empty()) return std::nullopt;
    crc = crc32Of(piece, crc);
    done += static_cast<std::int64_t>(piece.size());
  }
  if (crc != record.crc) return std::nullopt;
  return crc;
}
