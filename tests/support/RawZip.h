#pragma once

// Zip archives written byte by byte, so a test can make the records a zip
// library would refuse to write: other methods, encryption flags, zip64
// fields, local headers that disagree with the central directory, end
// records that lie, entries that share bytes. Entries are stored as given.
// zlib only.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/LittleEndian.h"

struct RawEntry {
  RawEntry(std::string entryName, std::string entryBytes) : name(std::move(entryName)), bytes(std::move(entryBytes)) {}
  // A copy with some fields changed by `tweak`.
  template <class Tweak>
  RawEntry but(Tweak tweak) const {
    RawEntry changed = *this;
    tweak(changed);
    return changed;
  }

  std::string name;
  std::string bytes;
  std::uint16_t method = 0;  // the method the records claim; the bytes stay as given
  std::uint16_t flags = 0;
  std::optional<std::uint16_t> localFlags;  // the local header's; nothing: the same as the directory's
  std::string localName;                    // the local header's name; empty: the same as the directory's
  std::string localExtra;                   // an extra field in the local header alone
  std::string directoryExtra;               // an extra field in the central record alone
  bool zip64Extra = false;                  // a zip64 extra field in both headers
  bool wrongCrc = false;                    // both headers carry a CRC the bytes do not have
  bool descriptor = false;                  // a data descriptor with the CRC and sizes follows the data
  std::uint32_t claimedData = 0;            // the data's length both headers claim; 0: the bytes' own
  std::string inflated;                     // what the bytes inflate to, for the CRC and size; empty: the bytes
  // What both headers claim, when not what `inflated` (or the bytes) gives.
  std::optional<std::uint32_t> size;
  std::optional<std::uint32_t> crc;
  // The central record names this earlier entry's local header, and the
  // entry's own is not written: two entries read the same bytes.
  std::optional<std::size_t> sharesHeaderOf;
};

// How the archive around the entries is written, where it may lie. Every
// member has its value, so designated initializers may leave any out.
struct RawShape {
  bool zip64End = false;                 // a zip64 end record and its locator come before the end record
  std::optional<std::uint16_t> count{};  // what the end record counts; nothing: the entries (as 16 bits)
  std::uint32_t directorySizeAdded = 0;  // added to the directory's size in the end record
  std::string beforeEnd{};               // bytes between the directory and the end record
  std::string comment{};                 // the archive comment, counted in the end record
  std::string afterEnd{};                // bytes after the comment, counted nowhere
};

// The bytes as a raw deflate stream. With `flushed`, it ends on a full flush
// instead of a last block, so that another such stream may follow it.
inline std::string rawDeflated(const std::string& bytes, bool flushed = false) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, flushed ? Z_FULL_FLUSH : Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// An entry that inflates to gigabytes from a package of megabytes: `head`,
// then `piece` `times` over. Only `head` and `piece` are deflated, each
// ending on a full flush, and the copies joined into one stream.
inline RawEntry repeatedEntry(const std::string& name, const std::string& head, const std::string& piece,
                              std::uint32_t times) {
  const std::string deflatedPiece = rawDeflated(piece, true);
  RawEntry entry(name, rawDeflated(head, true));
  entry.bytes.reserve(entry.bytes.size() + deflatedPiece.size() * times + 2);
  for (std::uint32_t k = 0; k < times; ++k) entry.bytes += deflatedPiece;
  entry.bytes += std::string("\x03\x00", 2);  // an empty last block
  entry.method = 8;
  const auto crcOf = [](const std::string& bytes) {
    return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  };
  uLong crc = crcOf(head);
  for (std::uint32_t k = 0; k < times; ++k) {
    crc = crc32_combine(crc, crcOf(piece), static_cast<z_off_t>(piece.size()));
  }
  entry.crc = static_cast<std::uint32_t>(crc);
  entry.size = static_cast<std::uint32_t>(head.size() + std::uint64_t{piece.size()} * times);
  return entry;
}

inline std::string rawZip(const std::vector<RawEntry>& entries, const RawShape& shape = {}) {
  std::string archive;
  std::string directory;
  std::vector<std::size_t> offsets;
  for (const RawEntry& entry : entries) {
    const std::string& content = entry.inflated.empty() ? entry.bytes : entry.inflated;
    std::uint32_t crc = entry.crc.value_or(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()))));
    if (entry.wrongCrc) crc ^= 0xFFFFFFFF;
    const std::uint32_t size = entry.size.value_or(static_cast<std::uint32_t>(content.size()));
    const std::string zip64 = entry.zip64Extra ? std::string("\x01\x00\x00\x00", 4) : std::string();
    const auto common = [&](std::string& header, std::uint16_t flags, const std::string& name,
                            const std::string& extra) {
      appendLittle(header, 20, 2);  // version needed
      appendLittle(header, flags, 2);
      appendLittle(header, entry.method, 2);
      appendLittle(header, 0, 4);  // time and date
      appendLittle(header, crc, 4);
      appendLittle(header, entry.claimedData != 0 ? entry.claimedData : entry.bytes.size(), 4);
      appendLittle(header, size, 4);
      appendLittle(header, name.size(), 2);
      appendLittle(header, extra.size(), 2);
    };
    if (entry.sharesHeaderOf) {
      offsets.push_back(offsets.at(*entry.sharesHeaderOf));
    } else {
      offsets.push_back(archive.size());
      const std::string& localName = entry.localName.empty() ? entry.name : entry.localName;
      appendLittle(archive, 0x04034b50, 4);
      common(archive, entry.localFlags.value_or(entry.flags), localName, zip64 + entry.localExtra);
      archive += localName + zip64 + entry.localExtra + entry.bytes;
      if (entry.descriptor) {
        appendLittle(archive, 0x08074b50, 4);
        appendLittle(archive, crc, 4);
        appendLittle(archive, entry.bytes.size(), 4);
        appendLittle(archive, size, 4);
      }
    }

    appendLittle(directory, 0x02014b50, 4);
    appendLittle(directory, 20, 2);  // version made by
    common(directory, entry.flags, entry.name, zip64 + entry.directoryExtra);
    appendLittle(directory, 0, 2);  // comment length
    appendLittle(directory, 0, 2);  // disk
    appendLittle(directory, 0, 2);  // internal attributes
    appendLittle(directory, 0, 4);  // external attributes
    appendLittle(directory, offsets.back(), 4);
    directory += entry.name + zip64 + entry.directoryExtra;
  }
  const std::size_t directoryOffset = archive.size();
  archive += directory + shape.beforeEnd;
  if (shape.zip64End) {
    const std::size_t recordOffset = archive.size();
    appendLittle(archive, 0x06064b50, 4);
    appendLittle(archive, 44, 4);
    appendLittle(archive, 0, 4);  // the size's high half
    archive += std::string(44, '\0');
    appendLittle(archive, 0x07064b50, 4);
    appendLittle(archive, 0, 4);
    appendLittle(archive, recordOffset, 4);
    appendLittle(archive, 0, 4);
    appendLittle(archive, 1, 4);
  }
  const std::uint16_t count = shape.count.value_or(static_cast<std::uint16_t>(entries.size()));
  appendLittle(archive, 0x06054b50, 4);
  appendLittle(archive, 0, 4);  // disks
  appendLittle(archive, count, 2);
  appendLittle(archive, count, 2);
  appendLittle(archive, directory.size() + shape.directorySizeAdded, 4);
  appendLittle(archive, directoryOffset, 4);
  appendLittle(archive, shape.comment.size(), 2);
  return archive + shape.comment + shape.afterEnd;
}
