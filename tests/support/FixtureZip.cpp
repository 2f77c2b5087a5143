/*
 * Builds a zip archive in memory from the given entries. For each entry it appends a local header
 * and the data to archive and a matching central directory record to directory, then appends the
 * whole directory and the end record. Both headers take their shared fields from common, so they
 * agree on method, CRC, sizes and name length. Integers go in little-endian through appendLittle,
 * and deflated data comes from rawDeflate.
 */
#include "support/FixtureZip.h"

#include <zlib.h>

#include <stdexcept>

namespace {

void appendLittle(std::string& bytes, std::uint32_t value, int size) {
  // Lowest byte first: 0x0403 with size 2 gives the bytes 03 04.
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string rawDeflate(const std::string& bytes) {
  z_stream stream{};
  // Negative window bits ask zlib for raw deflate data with no zlib header or trailer, the form
  // zip entries hold.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib could not start deflating");
  }
  // deflateBound sizes the buffer for the worst case, so one deflate call with Z_FINISH can end
  // the stream; the string is cut to total_out afterwards.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("zlib could not deflate a fixture entry");
  return out;
}

}  // namespace

std::string fixtureZip(const std::vector<FixtureEntry>& entries, FixtureMethod method) {
  std::string archive;
  std::string directory;
  for (const FixtureEntry& entry : entries) {
    const std::string data = method == FixtureMethod::Deflated ? rawDeflate(entry.bytes) : entry.bytes;
    // The CRC is taken over the uncompressed bytes, as the zip format wants, even when the data is
    // deflated.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.bytes.data()), static_cast<uInt>(entry.bytes.size())));
    const auto common = [&](std::string& header) {
      appendLittle(header, 20, 2);  // version needed
      appendLittle(header, 0, 2);   // flags
      appendLittle(header, static_cast<std::uint32_t>(method), 2);
      appendLittle(header, 0x00210000, 4);  // time 00:00:00, date 1980-01-01
      appendLittle(header, crc, 4);
      appendLittle(header, static_cast<std::uint32_t>(data.size()), 4);
      appendLittle(header, static_cast<std::uint32_t>(entry.bytes.size()), 4);
      appendLittle(header, static_cast<std::uint32_t>(entry.name.size()), 2);
      appendLittle(header, 0, 2);  // extra field length
    };
    // Taken before this entry's header is appended, so it is where its local header starts; the
    // directory record stores it.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    appendLittle(archive, 0x04034b50, 4);
    common(archive);
    archive += entry.name + data;

    appendLittle(directory, 0x02014b50, 4);
    appendLittle(directory, 20, 2);  // version made by
    common(directory);
    appendLittle(directory, 0, 2);  // comment length
    appendLittle(directory, 0, 2);  // disk
    appendLittle(directory, 0, 2);  // internal attributes
    appendLittle(directory, 0, 4);  // external attributes
    appendLittle(directory, offset, 4);
    directory += entry.name;
  }
  // One stored 3-byte entry "a.txt" takes 30 + 5 + 3 = 38 bytes, so the directory starts at 38;
  // its record is 46 + 5 = 51 bytes and the end record 22, 111 bytes in all.
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  appendLittle(archive, 0x06054b50, 4);
  // Four zero bytes: this disk's number and the number of the disk where the directory starts, two
  // bytes each.
  appendLittle(archive, 0, 4);  // disks
  // Entries on this disk and in total, the same count since there is only one disk.
  appendLittle(archive, static_cast<std::uint32_t>(entries.size()), 2);
  appendLittle(archive, static_cast<std::uint32_t>(entries.size()), 2);
  appendLittle(archive, static_cast<std::uint32_t>(directory.size()), 4);
  appendLittle(archive, directoryOffset, 4);
  appendLittle(archive, 0, 2);  // comment length
  return archive;
}
