#include "zip/ZipLayout.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "RawArchiveFile.h"
#include "io/FileError.h"
#include "zip/ZipLimits.h"

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kDataDescriptor = 0x08074b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kSizesAfterData = 0x0008;  // CRC and sizes follow the data, not in the local header
constexpr std::int64_t kEndRecordSize = 22;
constexpr std::int64_t kLongestComment = 0xFFFF;
constexpr std::int64_t kCentralSize = 46;
constexpr std::int64_t kLocalSize = 30;
constexpr std::int64_t kZip64LocatorSize = 20;
constexpr std::int64_t kDescriptorSize = 16;  // with its optional signature
constexpr std::int64_t kDirectoryPiece = std::int64_t{1} << 20;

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

// An archive held in memory, read as its file would be.
class ArchiveInMemory : public ArchiveBytes {
 public:
  explicit ArchiveInMemory(std::string_view bytes) : bytes_(bytes) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  const std::string& path() const override { return path_; }
  std::string read(std::int64_t offset, std::int64_t length) const override {
    if (offset < 0 || offset >= size() || length <= 0) return {};
    return std::string(bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
  }

 private:
  std::string_view bytes_;
  std::string path_ = "(in memory)";
};

[[noreturn]] void notAZip(const ArchiveBytes& file, const std::string& why) {
  throw NotAZipArchive("could not read the archive", file.path(), "not a zip archive: " + why);
}

// Walks an extra field's blocks, each a 16-bit id and length and that many
// bytes, noting a zip64 block. False when a block runs past the field's end;
// a tail too short for a block's header is padding some writers leave.
bool walkExtra(std::string_view extra, bool& zip64) {
  const Fields fields(extra);
  std::size_t at = 0;
  for (; at + 4 <= extra.size(); at += 4 + std::size_t{fields.u16(at + 2)}) {
    if (fields.u16(at) == kZip64Extra) zip64 = true;
  }
  return at <= extra.size();
}

std::string hex(std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

std::string offsetText(std::int64_t offset) {
  return "offset " + std::to_string(offset);
}

std::string bytesText(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The end record as readers find it: the last signature with a whole record
// after it. What would make a reader choose otherwise, or doubt it, is a
// problem of the directory: a signature later still, a comment that does not
// end with the file, an earlier record whose comment holds this one.
struct EndRecord {
  std::int64_t offset = 0;
  std::string bytes;  // the record, its comment and what follows it
  bool afterZip64Locator = false;
};

EndRecord findEndRecord(const ArchiveBytes& file, std::vector<std::string>& problems) {
  const std::int64_t tailSize = std::min(file.size(), kZip64LocatorSize + kEndRecordSize + kLongestComment);
  const std::int64_t tailStart = file.size() - tailSize;
  const std::string tail = file.read(tailStart, tailSize);
  const Fields fields(tail);
  std::size_t endAt = std::string_view::npos;
  std::size_t cutShort = std::string_view::npos;
  for (std::size_t at = tail.size() >= 4 ? tail.size() - 3 : 0; at-- > 0;) {
    if (fields.u32(at) != kEndRecord) continue;
    if (fields.holds(at, kEndRecordSize)) {
      endAt = at;
      break;
    }
    cutShort = at;
  }
  if (endAt == std::string_view::npos) notAZip(file, "it has no end of central directory record");
  const auto offsetOf = [&](std::size_t inTail) { return tailStart + static_cast<std::int64_t>(inTail); };
  if (cutShort != std::string_view::npos) {
    problems.push_back("another end record begins at " + offsetText(offsetOf(cutShort)) +
                       ", too near the end of the file to be whole; readers that take the last one refuse the archive");
  }
  const std::int64_t commentLength = fields.u16(endAt + 20);
  const std::int64_t after = file.size() - offsetOf(endAt) - kEndRecordSize;
  if (commentLength != after) {
    problems.push_back("the end record gives its comment " + bytesText(commentLength) + ", but the file holds " +
                       bytesText(after) + " after the record");
  }
  for (std::size_t at = endAt; at-- > 0;) {
    if (fields.u32(at) == kEndRecord && offsetOf(at) + kEndRecordSize + fields.u16(at + 20) == file.size()) {
      problems.push_back("the comment of the end record at " + offsetText(offsetOf(at)) +
                         " holds a second end record at " + offsetText(offsetOf(endAt)) +
                         "; readers disagree on which one ends the archive");
      break;
    }
  }
  return {offsetOf(endAt), tail.substr(endAt),
          endAt >= kZip64LocatorSize && fields.u32(endAt - kZip64LocatorSize) == kZip64Locator};
}

// The central directory, read a piece at a time: it may be as large as the archive.
class DirectoryBytes {
 public:
  DirectoryBytes(const ArchiveBytes& file, std::int64_t offset, std::int64_t size)
      : file_(file), offset_(offset), size_(size) {}
  std::int64_t size() const { return size_; }
  // Bytes [at, at + length) of the directory, fewer where the file ends
  // early; valid until the next call.
  std::string_view at(std::int64_t at, std::int64_t length) {
    if (at < start_ || at + length > start_ + static_cast<std::int64_t>(piece_.size())) {
      start_ = at;
      piece_ = file_.read(offset_ + at, std::min(std::max(length, kDirectoryPiece), size_ - at));
    }
    return std::string_view(piece_).substr(static_cast<std::size_t>(at - start_), static_cast<std::size_t>(length));
  }

 private:
  const ArchiveBytes& file_;
  std::int64_t offset_;
  std::int64_t size_;
  std::string piece_;
  std::int64_t start_ = 0;
};

// Where one entry's bytes lie in the archive: its local header, data and data
// descriptor.
struct EntrySpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::size_t record = 0;
};

// The data descriptor that the flags announce after the data: its length,
// or 0 when the bytes there are not one holding the record's CRC and sizes.
std::int64_t descriptorAt(const ArchiveBytes& file, std::int64_t offset, const ZipRecord& record) {
  const std::string bytes = file.read(offset, kDescriptorSize);
  const Fields fields(bytes);
  const auto holdsRecord = [&](std::size_t at) {
    return fields.holds(at, 12) && fields.u32(at) == record.crc && fields.u32(at + 4) == record.compressedSize &&
           fields.u32(at + 8) == record.size;
  };
  if (fields.holds(0, 4) && fields.u32(0) == kDataDescriptor && holdsRecord(4)) return 16;
  return holdsRecord(0) ? 12 : 0;
}

// Compares an entry's local header with its central record, as a reader that
// walks the local headers (as the game does on opening an entry) would see it.
// Returns where the entry's bytes end, or nothing when it has no local header.
std::optional<std::int64_t> checkLocalHeader(const ArchiveBytes& file, ZipRecord& record) {
  const auto offset = static_cast<std::int64_t>(record.localHeaderOffset);
  const std::string head = file.read(offset, kLocalSize + static_cast<std::int64_t>(record.name.size()) + 64);
  const Fields local(head);
  if (!local.holds(0, kLocalSize) || local.u32(0) != kLocalHeader) {
    record.mismatches.push_back("no local header at " + offsetText(offset));
    return std::nullopt;
  }
  const std::uint16_t flags = local.u16(6);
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
  if (!walkExtra(extra, record.zip64)) {
    record.mismatches.push_back("the local header's extra field of " + bytesText(extraLength) + " is not whole blocks");
  }
  const std::string_view localName = part(kLocalSize, nameLength);
  if (localName != record.name) {
    record.mismatches.push_back("the local header names \"" + std::string(localName) + "\"");
  }
  if (local.u16(8) != record.method) {
    record.mismatches.push_back("the local header says method " + std::to_string(local.u16(8)) + ", the directory " +
                                std::to_string(record.method));
  }
  if (flags != record.flags) {
    record.mismatches.push_back("the local header's flags " + hex(flags, 4) + " are not the directory's " +
                                hex(record.flags, 4));
  }
  if ((flags & kSizesAfterData) == 0 && !record.zip64) {
    if (local.u32(14) != record.crc) {
      record.mismatches.push_back("the local header's CRC " + hex(local.u32(14), 8) + " is not the directory's " +
                                  hex(record.crc, 8));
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
    record.mismatches.push_back("its data runs " + bytesText(dataEnd - file.size()) +
                                " past the end of the file; the archive is truncated");
    return std::nullopt;
  }
  record.dataOffset = static_cast<std::uint64_t>(dataStart);
  if ((flags & kSizesAfterData) == 0 || record.zip64) return dataEnd;
  const std::int64_t descriptor = descriptorAt(file, dataEnd, record);
  if (descriptor == 0) {
    record.mismatches.push_back("its flags announce a data descriptor after its data, but at " + offsetText(dataEnd) +
                                " there is none with the directory's CRC and sizes");
  }
  return dataEnd + descriptor;
}

// Entries whose bytes share the archive's with another entry or with the
// central directory: a reader of one reads the other's.
void findOverlaps(std::vector<ZipRecord>& records, std::vector<EntrySpan> spans, std::int64_t directoryStart,
                  std::int64_t directoryEnd) {
  std::sort(spans.begin(), spans.end(), [](const EntrySpan& a, const EntrySpan& b) {
    return a.start != b.start ? a.start < b.start : a.record < b.record;
  });
  const EntrySpan* furthest = nullptr;
  for (const EntrySpan& span : spans) {
    std::vector<std::string>& overlaps = records[span.record].overlaps;
    if (furthest != nullptr && span.start < furthest->end) {
      overlaps.push_back("its bytes from " + offsetText(span.start) + " overlap those of \"" +
                         records[furthest->record].name + "\", which run to " + offsetText(furthest->end));
    }
    if (span.start < directoryEnd && span.end > directoryStart) {
      overlaps.push_back("its bytes from " + offsetText(span.start) + " to " + offsetText(span.end) +
                         " overlap the central directory at " + offsetText(directoryStart));
    }
    if (furthest == nullptr || span.end > furthest->end) furthest = &span;
  }
}

ZipRecord recordAt(const Fields& fields) {
  const std::uint16_t nameLength = fields.u16(28);
  const std::uint16_t extraLength = fields.u16(30);
  ZipRecord record;
  record.flags = fields.u16(8);
  record.method = fields.u16(10);
  record.crc = fields.u32(16);
  record.compressedSize = fields.u32(20);
  record.size = fields.u32(24);
  record.localHeaderOffset = fields.u32(42);
  record.name = std::string(fields.text(kCentralSize, nameLength));
  const bool wholeExtra = walkExtra(fields.text(kCentralSize + nameLength, extraLength), record.zip64);
  if (!wholeExtra) {
    record.recordFaults.push_back("its extra field of " + bytesText(extraLength) + " is not whole blocks");
  }
  record.zip64 = record.zip64 || record.compressedSize == 0xFFFFFFFF || record.size == 0xFFFFFFFF ||
                 record.localHeaderOffset == 0xFFFFFFFF;
  return record;
}

// Every record the directory holds, walked to its end whatever the end
// record counts, with each entry's local header.
void readRecords(const ArchiveBytes& file, DirectoryBytes directory, std::int64_t directoryOffset, std::uint16_t count,
                 ZipLayout& layout) {
  std::vector<EntrySpan> spans;
  std::uint64_t found = 0;
  std::int64_t at = 0;
  bool cutShort = false;
  while (at + kCentralSize <= directory.size()) {
    const Fields head(directory.at(at, kCentralSize));
    if (!head.holds(0, kCentralSize) || head.u32(0) != kCentralHeader) break;
    const std::int64_t length = kCentralSize + head.u16(28) + head.u16(30) + head.u16(32);
    if (at + length > directory.size()) {
      layout.problems.push_back("the central directory ends inside record " + std::to_string(found));
      cutShort = true;
      break;
    }
    const std::string_view bytes = directory.at(at, length);
    if (static_cast<std::int64_t>(bytes.size()) < length) break;
    ++found;
    at += length;
    // Past what a package may hold, the rest is only counted.
    if (layout.records.size() > kMostEntries) continue;
    ZipRecord record = recordAt(Fields(bytes));
    if (const auto end = checkLocalHeader(file, record)) {
      spans.push_back({static_cast<std::int64_t>(record.localHeaderOffset), *end, layout.records.size()});
    }
    layout.records.push_back(std::move(record));
  }
  if (!cutShort && at != directory.size()) {
    layout.problems.push_back("the end record gives the central directory " + bytesText(directory.size()) +
                              ", but its records end after " + std::to_string(at));
  }
  if (found != count) {
    layout.problems.push_back("the end record counts " + std::to_string(count) +
                              " entries, but the central directory holds " + std::to_string(found) +
                              (found <= count ? ""
                               : count == 0
                                   ? "; a reader that trusts the count sees none of them"
                                   : "; a reader that trusts the count sees only the first " + std::to_string(count)));
  }
  findOverlaps(layout.records, std::move(spans), directoryOffset, directoryOffset + directory.size());
}

ZipLayout readLayout(const ArchiveBytes& file) {
  ZipLayout layout;
  const EndRecord endRecord = findEndRecord(file, layout.problems);
  const Fields end(endRecord.bytes);
  layout.zip64End = endRecord.afterZip64Locator;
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
  const std::int64_t directoryEnd = std::int64_t{directoryOffset} + directorySize;
  if (directoryEnd > endRecord.offset) {
    notAZip(file, "its central directory (" + std::to_string(directorySize) + " bytes at offset " +
                      std::to_string(directoryOffset) + ") lies outside the file");
  }
  // zip64 records lie between them, and are an error of their own.
  if (!layout.zip64End && directoryEnd < endRecord.offset) {
    layout.problems.push_back(bytesText(endRecord.offset - directoryEnd) +
                              " lie between the central directory and the end record; readers that count back "
                              "from the end record look for every entry that far off");
  }
  readRecords(file, DirectoryBytes(file, directoryOffset, directorySize), directoryOffset, count, layout);
  return layout;
}

}  // namespace

ZipLayout readZipLayout(const std::string& path) {
  return readLayout(RawArchiveFile(path));
}

ZipLayout parseZipLayout(std::string_view bytes) {
  return readLayout(ArchiveInMemory(bytes));
}
