#include "zip/ZipEntryReader.h"

#include <algorithm>
#include <new>
#include <vector>

#include "InflateStream.h"
#include "RawArchiveFile.h"
#include "deflate/Deflate.h"
#include "io/FileError.h"

namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::size_t kPiece = std::size_t{1} << 20;

std::string readAction(const ZipRecord& record) {
  return "could not read \"" + record.name + "\" in";
}

std::string hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

}  // namespace

// An entry being read from its start, with how far it has got.
struct ZipEntryReader::Cursor {
  const ZipRecord* record = nullptr;
  std::uint64_t position = 0;  // the entry's bytes made so far
  std::uint32_t crc = 0;       // theirs
  std::uint64_t taken = 0;     // deflated bytes read from the archive
  std::string input;           // of those, the last piece read
  std::size_t used = 0;        // and how much of it was inflated
  std::unique_ptr<InflateStream> stream;
};

ZipEntryReader::ZipEntryReader(std::string archive) : path_(std::move(archive)) {}
ZipEntryReader::~ZipEntryReader() = default;
ZipEntryReader::ZipEntryReader(ZipEntryReader&&) noexcept = default;
ZipEntryReader& ZipEntryReader::operator=(ZipEntryReader&&) noexcept = default;

const RawArchiveFile& ZipEntryReader::file() const {
  if (!file_) file_ = std::make_unique<RawArchiveFile>(path_);
  return *file_;
}

void ZipEntryReader::close() const {
  cursor_.reset();
  file_.reset();
}

ZipEntryReader::Cursor ZipEntryReader::start(const ZipRecord& record) const {
  const auto fail = [&](const std::string& why) { return FileError(readAction(record), path_, why); };
  if (record.method != kStored && record.method != kDeflated) {
    throw fail("it is compressed with method " + std::to_string(record.method));
  }
  if (!record.dataOffset) throw fail("its local header is missing or its data runs past the end");
  if (record.method == kStored && record.compressedSize != record.size) {
    throw fail("it is stored in " + std::to_string(record.compressedSize) + " bytes, but its size is " +
               std::to_string(record.size));
  }
  Cursor cursor;
  cursor.record = &record;
  if (record.method == kDeflated) cursor.stream = std::make_unique<InflateStream>();
  return cursor;
}

// Makes up to `wanted` more of the entry's bytes; fewer only where its data
// ends. Callers ask for no more than its size, but for one byte to tell that
// a deflate stream goes on past it.
std::size_t ZipEntryReader::produce(Cursor& cursor, char* into, std::size_t wanted) const {
  const ZipRecord& record = *cursor.record;
  const auto fail = [&](const std::string& why) { return FileError(readAction(record), path_, why); };
  const auto dataAt = [&](std::uint64_t offset) { return static_cast<std::int64_t>(*record.dataOffset + offset); };
  std::size_t made = 0;
  if (record.method == kStored) {
    wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, record.size - cursor.position));
    made = file().readInto(dataAt(cursor.position), {into, wanted});
    if (made < wanted) {
      throw fail("the archive ends after " + std::to_string(cursor.position + made) + " of its " +
                 std::to_string(record.size) + " bytes");
    }
  }
  while (record.method == kDeflated && made < wanted && !cursor.stream->ended()) {
    const std::uint64_t left = record.compressedSize - cursor.taken;
    if (cursor.used == cursor.input.size() && left > 0) {
      cursor.input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece)));
      cursor.input.resize(file().readInto(dataAt(cursor.taken), cursor.input));
      if (cursor.input.empty()) throw fail("the archive ends inside its data");
      cursor.used = 0;
      cursor.taken += cursor.input.size();
    }
    // With every packed byte taken, zlib may still owe the rest of a match it
    // has read whole, or the stream's end, from a call whose output was full.
    const bool allTaken = left == 0 && cursor.used == cursor.input.size();
    const InflateStream::Step step =
        cursor.stream->inflate(std::string_view(cursor.input).substr(cursor.used), {into + made, wanted - made});
    cursor.used += step.taken;
    made += step.made;
    if (allTaken && step.made == 0 && !cursor.stream->ended() && !cursor.stream->damaged()) {
      throw fail("its deflate stream runs on past its " + std::to_string(record.compressedSize) + " packed bytes");
    }
    if (cursor.stream->damaged() || (step.taken == 0 && step.made == 0 && !cursor.stream->ended())) {
      throw fail("its deflated data is damaged after " + std::to_string(cursor.position + made) + " bytes");
    }
  }
  cursor.crc = crc32Of({into, made}, cursor.crc);
  cursor.position += made;
  return made;
}

// Reads the rest of the entry and checks that it is its size and CRC.
void ZipEntryReader::finish(Cursor& cursor, const std::function<void(std::uint64_t packed)>& read) const {
  const ZipRecord& record = *cursor.record;
  const auto fail = [&](const std::string& why) { return FileError(readAction(record), path_, why); };
  std::vector<char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(record.size - cursor.position, kPiece)) + 1);
  while (cursor.position < record.size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(record.size - cursor.position, kPiece));
    const std::uint64_t packedBefore = cursor.stream ? cursor.taken : cursor.position;
    if (produce(cursor, piece.data(), wanted) == 0) {
      throw fail("its data inflates to " + std::to_string(cursor.position) + " bytes, not its size of " +
                 std::to_string(record.size));
    }
    if (read) read((cursor.stream ? cursor.taken : cursor.position) - packedBefore);
  }
  // The stream must end right there: one byte more, and the size was a lie.
  if (cursor.stream && produce(cursor, piece.data(), 1) > 0) {
    throw fail("its data inflates to more than its size of " + std::to_string(record.size) + " bytes");
  }
  // Nor may packed bytes follow the stream's end: other readers read them as
  // damage, or as data of their own.
  if (cursor.stream) {
    const std::uint64_t packed = cursor.taken - (cursor.input.size() - cursor.used);
    if (packed < record.compressedSize) {
      throw fail("its deflate stream ends after " + std::to_string(packed) + " of its " +
                 std::to_string(record.compressedSize) + " packed bytes; the rest is not part of it");
    }
  }
  if (cursor.crc != record.crc) {
    throw fail("its bytes have the CRC " + hex(cursor.crc) + ", not the " + hex(record.crc) + " its record gives");
  }
}

std::string ZipEntryReader::read(const ZipRecord& record) const {
  Cursor cursor = start(record);
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(record.size));
  } catch (const std::bad_alloc& failure) {
    throw FileError(readAction(record), path_, failureReason(failure, record.size));
  }
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t made = produce(cursor, bytes.data() + done, std::min(bytes.size() - done, kPiece));
    if (made == 0) break;
    done += made;
  }
  finish(cursor);
  return bytes;
}

std::string ZipEntryReader::readRange(const ZipRecord& record, std::uint64_t offset, std::uint64_t length) const {
  length = offset < record.size ? std::min(length, record.size - offset) : 0;
  if (record.method == kStored) {
    start(record);  // refuses what cannot be read where it lies
    return file().read(static_cast<std::int64_t>(*record.dataOffset + offset), static_cast<std::int64_t>(length));
  }
  // Inflating has no way back: an earlier offset starts the entry over.
  if (!cursor_ || cursor_->record != &record || cursor_->position > offset) {
    cursor_.reset();
    cursor_ = std::make_unique<Cursor>(start(record));
  }
  Cursor& cursor = *cursor_;
  std::vector<char> piece(
      static_cast<std::size_t>(std::min<std::uint64_t>(std::max(length, offset - cursor.position), kPiece)));
  while (cursor.position < offset) {
    const auto skip = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), offset - cursor.position));
    if (produce(cursor, piece.data(), skip) == 0) return {};
  }
  // Grown as the bytes come, so a length the archive lies about costs nothing.
  std::string bytes;
  while (bytes.size() < length) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - bytes.size()));
    const std::size_t made = produce(cursor, piece.data(), wanted);
    if (made == 0) break;
    bytes.append(piece.data(), made);
  }
  return bytes;
}

void ZipEntryReader::checkWhole(const ZipRecord& record, const std::function<void(std::uint64_t packed)>& read) const {
  Cursor cursor = start(record);
  finish(cursor, read);
}
