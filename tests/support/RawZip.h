#pragma once

// Zip archives written byte by byte, so a test can make the records a zip
// library would refuse to write: other methods, encryption flags, zip64
// fields, local headers that disagree with the central directory. Entries are
// stored as given. zlib only.
#include <zlib.h>

#include <cstdint>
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
  std::string localName;          // the local header's name; empty: the same as the directory's
  bool zip64Extra = false;        // a zip64 extra field in both headers
  bool wrongCrc = false;          // both headers carry a CRC the bytes do not have
  std::uint32_t claimedData = 0;  // the data's length both headers claim; 0: the bytes' own
  std::string inflated;           // what the bytes inflate to, for the CRC and size; empty: the bytes
};

// The bytes as a raw deflate stream.
inline std::string rawDeflated(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// With zip64End, a zip64 end record and its locator come before the end record.
inline std::string rawZip(const std::vector<RawEntry>& entries, bool zip64End = false) {
  std::string archive;
  std::string directory;
  for (const RawEntry& entry : entries) {
    const std::string& content = entry.inflated.empty() ? entry.bytes : entry.inflated;
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    if (entry.wrongCrc) crc ^= 0xFFFFFFFF;
    const std::string extra = entry.zip64Extra ? std::string("\x01\x00\x00\x00", 4) : std::string();
    const auto common = [&](std::string& header, const std::string& name) {
      appendLittle(header, 20, 2);  // version needed
      appendLittle(header, entry.flags, 2);
      appendLittle(header, entry.method, 2);
      appendLittle(header, 0, 4);  // time and date
      appendLittle(header, crc, 4);
      appendLittle(header, entry.claimedData != 0 ? entry.claimedData : entry.bytes.size(), 4);
      appendLittle(header, content.size(), 4);
      appendLittle(header, name.size(), 2);
      appendLittle(header, extra.size(), 2);
    };
    const std::size_t offset = archive.size();
    const std::string& localName = entry.localName.empty() ? entry.name : entry.localName;
    appendLittle(archive, 0x04034b50, 4);
    common(archive, localName);
    archive += localName + extra + entry.bytes;

    appendLittle(directory, 0x02014b50, 4);
    appendLittle(directory, 20, 2);  // version made by
    common(directory, entry.name);
    appendLittle(directory, 0, 2);  // comment length
    appendLittle(directory, 0, 2);  // disk
    appendLittle(directory, 0, 2);  // internal attributes
    appendLittle(directory, 0, 4);  // external attributes
    appendLittle(directory, offset, 4);
    directory += entry.name + extra;
  }
  const std::size_t directoryOffset = archive.size();
  archive += directory;
  if (zip64End) {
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
  appendLittle(archive, 0x06054b50, 4);
  appendLittle(archive, 0, 4);  // disks
  appendLittle(archive, entries.size(), 2);
  appendLittle(archive, entries.size(), 2);
  appendLittle(archive, directory.size(), 4);
  appendLittle(archive, directoryOffset, 4);
  appendLittle(archive, 0, 2);  // comment length
  return archive;
}
