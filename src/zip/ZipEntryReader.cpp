#include "zip/ZipEntryReader.h"

#include <algorithm>
#include <vector>

#include "LibzipArchive.h"

// The archive, and the entry last read by range with how far it has got.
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

ZipEntryReader::Open& ZipEntryReader::open() const {
  if (!open_) open_ = std::make_unique<Open>(Open{LibzipArchive::openForReading(path_), std::nullopt, 0, 0});
  return *open_;
}

std::string ZipEntryReader::read(std::uint64_t index) const {
  const LibzipArchive& archive = open().archive;
  return archive.readEntry(archive.entry(index));
}

std::string ZipEntryReader::readRange(std::uint64_t index, std::uint64_t offset, std::uint64_t length) const {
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

std::optional<std::uint32_t> ZipEntryReader::checkedCrc(std::uint64_t index) const {
  const LibzipArchive& archive = open().archive;
  return archive.inflatedCrcInPieces(archive.entry(index));
}
