#include "zip/ZipLayout.h"

#include <algorithm>
#include <string_view>

#include "RawArchiveFile.h"
#include "io/FileError.h"

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kSizesAfterData = 0x0008;  // CRC and sizes follow the data, not in the local header
constexpr std::int64_t kEndRecordSize = 22;
constexpr std::int64_t kLongestComment = 0xFFFF;
constexpr std::int64_t kCentralSize = 46;
constexpr std::int64_t kLocalSize = 30;
constexpr std::int64_t kZip64LocatorSize = 20;
constexpr std::int64_t kLikelyTail = 1024;

// Little-endian fields of bytes in memory; a field past the end reads as absent.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : bytes_(bytes) {}
  bool holds(std::size_t offset, std::size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8); }
  std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
  std::string_view text(std::size_t at, std::size_t length) const { return bytes_.substr(at, length); }

 private:
  std::uint32_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::string_view bytes_;
};

[[noreturn]] void notAZip(const RawArchiveFile& file, const std::string& why) {
  throw NotAZipArchive("could not read the archive", file.path(), "not a zip archive: " + why);
}

bool hasZip64Extra(const Fields& record, std::size_t extraAt, std::size_t extraLength) {
  for (std::size_t at = extraAt; record.holds(at, 4) && at + 4 <= extraAt + extraLength;) {
    if (record.u16(at) == kZip64Extra) return true;
    at += 4 + record.u16(at + 2);
  }
  return false;
}

// The end record's offset in the tail of the file, searching back over a comment.
std::size_t endRecordIn(std::string_view tail) {
  const Fields fields(tail);
  for (std::size_t at = tail.size() >= kEndRecordSize ? tail.size() - kEndRecordSize + 1 : 0; at-- > 0;) {
    if (fields.u32(at) == kEndRecord && at + kEndRecordSize + fields.u16(at + 20) <= tail.size()) return at;
  }
  return std::string_view::npos;
}

std::string hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

// Compares an entry's local header with its central record, as a reader that
// walks the local headers (as the game does on opening an entry) would see it.
void checkLocalHeader(const RawArchiveFile& file, ZipRecord& record) {
  const auto offset = static_cast<std::int64_t>(record.localHeaderOffset);
  const std::string head = file.read(offset, kLocalSize + static_cast<std::int64_t>(record.name.size()) + 64);
  const Fields local(head);
  if (!local.holds(0, kLocalSize) || local.u32(0) != kLocalHeader) {
    record.mismatches.push_back("no local header at offset " + std::to_string(offset));
    return;
  }
  const std::uint16_t nameLength = local.u16(26);
  const std::uint16_t extraLength = local.u16(28);
  // The name and extra field, from the bytes read already when they hold
  // them; otherwise read again into `spill`, which holds one part at a time.
  std::string spill;
  const auto part = [&](std::int64_t at, std::int64_t length) -> std::string_view {
    if (static_cast<std::int64_t>(head.size()) >= at + length) return std::string_view(head).substr(at, length);
    spill = file.read(offset + at, length);
    return spill;
  };
  const std::string_view extra = part(kLocalSize + nameLength, extraLength);
  if (hasZip64Extra(Fields(extra), 0, extra.size())) record.zip64 = true;
  const std::string_view localName = part(kLocalSize, nameLength);
  if (localName != record.name) {
    record.mismatches.push_back("the local header names \"" + std::string(localName) + "\"");
  }
  if (local.u16(8) != record.method) {
    record.mismatches.push_back("the local header says method " + std::to_string(local.u16(8)) + ", the directory " +
                                std::to_string(record.method));
  }
  if ((local.u16(6) & 0x0001) != (record.flags & 0x0001)) {
    record.mismatches.push_back("the local header and the directory disagree on encryption");
  }
  if ((local.u16(6) & kSizesAfterData) == 0 && !record.zip64) {
    if (local.u32(14) != record.crc) {
      record.mismatches.push_back("the local header's CRC " + hex(local.u32(14)) + " is not the directory's " +
                                  hex(record.crc));
    }
    if (local.u32(18) != record.compressedSize || local.u32(22) != record.size) {
      record.mismatches.push_back("the local header's sizes (" + std::to_string(local.u32(18)) + " packed, " +
                                  std::to_string(local.u32(22)) + " unpacked) are not the directory's (" +
                                  std::to_string(record.compressedSize) + ", " + std::to_string(record.size) + ")");
    }
  }
  const std::int64_t dataStart = offset + kLocalSize + nameLength + extraLength;
  const std::int64_t dataEnd = dataStart + static_cast<std::int64_t>(record.compressedSize);
  if (dataEnd > file.size()) {
    record.mismatches.push_back("its data runs " + std::to_string(dataEnd - file.size()) +
                                " bytes past the end of the file; the archive is truncated");
  } else {
    record.dataOffset = static_cast<std::uint64_t>(dataStart);
  }
}

}  // namespace

ZipLayout readZipLayout(const std::string& path) {
  const RawArchiveFile file(path);
  // Most archives have no comment, so their last kilobyte holds the end record
  // and the zip64 locator before it; only when it does not is all the room a
  // comment may take read. Searching from the end, both find the same record.
  std::int64_t tailSize = std::min(file.size(), kLikelyTail);
  std::string tail = file.read(file.size() - tailSize, tailSize);
  std::size_t endAt = endRecordIn(tail);
  if ((endAt == std::string_view::npos || endAt < kZip64LocatorSize) && tailSize < file.size()) {
    tailSize = std::min(file.size(), kEndRecordSize + kLongestComment + kZip64LocatorSize);
    tail = file.read(file.size() - tailSize, tailSize);
    endAt = endRecordIn(tail);
  }
  if (endAt == std::string_view::npos) notAZip(file, "it has no end of central directory record");
  const Fields end(std::string_view(tail).substr(endAt));

  ZipLayout layout;
  layout.zip64End = endAt >= kZip64LocatorSize && Fields(tail).u32(endAt - kZip64LocatorSize) == kZip64Locator;
  const std::uint16_t count = end.u16(10);
  const std::uint32_t directorySize = end.u32(12);
  const std::uint32_t directoryOffset = end.u32(16);
  if (end.u16(4) != 0 || end.u16(6) != 0 || end.u16(8) != count) {
    layout.problems.push_back("it claims to span several disks");
  }
  // Saturated fields mean the real ones are in the zip64 records, which the game cannot read.
  if (layout.zip64End && (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)) {
    return layout;
  }
  const std::int64_t endOffset = file.size() - tailSize + static_cast<std::int64_t>(endAt);
  if (static_cast<std::int64_t>(directoryOffset) + directorySize > endOffset) {
    notAZip(file, "its central directory (" + std::to_string(directorySize) + " bytes at offset " +
                      std::to_string(directoryOffset) + ") lies outside the file");
  }
  const std::string directory = file.read(directoryOffset, directorySize);
  const Fields fields(directory);
  std::size_t at = 0;
  while (layout.records.size() < count) {
    if (!fields.holds(at, kCentralSize) || fields.u32(at) != kCentralHeader) {
      layout.problems.push_back("the central directory holds " + std::to_string(layout.records.size()) +
                                " readable records, the end record counts " + std::to_string(count));
      break;
    }
    const std::uint16_t nameLength = fields.u16(at + 28);
    const std::uint16_t extraLength = fields.u16(at + 30);
    const std::uint16_t commentLength = fields.u16(at + 32);
    if (!fields.holds(at + kCentralSize, std::size_t{nameLength} + extraLength + commentLength)) {
      layout.problems.push_back("the central directory ends inside record " + std::to_string(layout.records.size()));
      break;
    }
    ZipRecord record;
    record.flags = fields.u16(at + 8);
    record.method = fields.u16(at + 10);
    record.crc = fields.u32(at + 16);
    record.compressedSize = fields.u32(at + 20);
    record.size = fields.u32(at + 24);
    record.localHeaderOffset = fields.u32(at + 42);
    record.name = std::string(fields.text(at + kCentralSize, nameLength));
    record.zip64 = hasZip64Extra(fields, at + kCentralSize + nameLength, extraLength) ||
                   record.compressedSize == 0xFFFFFFFF || record.size == 0xFFFFFFFF ||
                   record.localHeaderOffset == 0xFFFFFFFF;
    checkLocalHeader(file, record);
    layout.records.push_back(std::move(record));
    at += kCentralSize + nameLength + extraLength + commentLength;
  }
  return layout;
}
