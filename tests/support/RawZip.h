#pragma once

// Zip archives written byte by byte, so a test can make the records a zip
// library would refuse to write: other methods, encryption flags, zip64
// fields, local headers that disagree with the central directory. Entries are
// stored as given. Qt Core and zlib only.
#include <zlib.h>

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <utility>

struct RawEntry {
  RawEntry(QByteArray entryName, QByteArray entryBytes) : name(std::move(entryName)), bytes(std::move(entryBytes)) {}
  // A copy with some fields changed by `tweak`.
  template <class Tweak>
  RawEntry but(Tweak tweak) const {
    RawEntry changed = *this;
    tweak(changed);
    return changed;
  }

  QByteArray name;
  QByteArray bytes;
  quint16 method = 0;  // the method the records claim; the bytes stay as given
  quint16 flags = 0;
  QByteArray localName;     // the local header's name; empty: the same as the directory's
  bool zip64Extra = false;  // a zip64 extra field in both headers
  bool wrongCrc = false;    // both headers carry a CRC the bytes do not have
  quint32 claimedData = 0;  // the data's length both headers claim; 0: the bytes' own
  QByteArray inflated;      // what the bytes inflate to, for the CRC and size; empty: the bytes
};

// The bytes as a raw deflate stream.
inline QByteArray rawDeflated(const QByteArray& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(static_cast<int>(stream.total_out));
  deflateEnd(&stream);
  return out;
}

inline void appendLittle(QByteArray& bytes, quint32 value, int size) {
  for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// With zip64End, a zip64 end record and its locator come before the end record.
inline QByteArray rawZip(const QList<RawEntry>& entries, bool zip64End = false) {
  QByteArray archive;
  QByteArray directory;
  for (const RawEntry& entry : entries) {
    const QByteArray& content = entry.inflated.isEmpty() ? entry.bytes : entry.inflated;
    quint32 crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(content.constData()), static_cast<uInt>(content.size())));
    if (entry.wrongCrc) crc ^= 0xFFFFFFFF;
    const QByteArray extra = entry.zip64Extra ? QByteArray("\x01\x00\x00\x00", 4) : QByteArray();
    const auto size = static_cast<quint32>(content.size());
    const auto common = [&](QByteArray& header, const QByteArray& name) {
      appendLittle(header, 20, 2);  // version needed
      appendLittle(header, entry.flags, 2);
      appendLittle(header, entry.method, 2);
      appendLittle(header, 0, 4);  // time and date
      appendLittle(header, crc, 4);
      appendLittle(header, entry.claimedData != 0 ? entry.claimedData : static_cast<quint32>(entry.bytes.size()), 4);
      appendLittle(header, size, 4);
      appendLittle(header, static_cast<quint32>(name.size()), 2);
      appendLittle(header, static_cast<quint32>(extra.size()), 2);
    };
    const auto offset = static_cast<quint32>(archive.size());
    const QByteArray localName = entry.localName.isEmpty() ? entry.name : entry.localName;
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
  const auto directoryOffset = static_cast<quint32>(archive.size());
  archive += directory;
  if (zip64End) {
    const auto recordOffset = static_cast<quint32>(archive.size());
    appendLittle(archive, 0x06064b50, 4);
    appendLittle(archive, 44, 4);
    appendLittle(archive, 0, 4);  // the size's high half
    archive += QByteArray(44, '\0');
    appendLittle(archive, 0x07064b50, 4);
    appendLittle(archive, 0, 4);
    appendLittle(archive, recordOffset, 4);
    appendLittle(archive, 0, 4);
    appendLittle(archive, 1, 4);
  }
  appendLittle(archive, 0x06054b50, 4);
  appendLittle(archive, 0, 4);  // disks
  appendLittle(archive, static_cast<quint32>(entries.size()), 2);
  appendLittle(archive, static_cast<quint32>(entries.size()), 2);
  appendLittle(archive, static_cast<quint32>(directory.size()), 4);
  appendLittle(archive, directoryOffset, 4);
  appendLittle(archive, 0, 2);  // comment length
  return archive;
}
