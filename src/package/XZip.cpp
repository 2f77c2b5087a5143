/*
 * Collects files for one package and writes them all in Finish. AddToArchive deflates each source
 * whole in memory while it and the held total stay within 256 MiB; otherwise it records only the
 * size and CRC, and libzip deflates the file as it writes. Finish copies the old package's kept
 * entries and the additions into a temporary file beside the package, reads every entry back, and
 * only then commits it over the package. Every addition in one round must name the same package,
 * and Finish clears that state for the next round.
 */
#include "package/XZip.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <unordered_set>

#include "package/Deflate.h"
#include "package/DeflateLevel.h"
#include "package/EntryName.h"
#include "package/FileBytes.h"
#include "package/FileError.h"
#include "package/PackageLimits.h"
#include "package/PathText.h"
#include "package/TemporaryFile.h"

namespace {

// Larger entries are deflated as a stream, so memory does not grow with the input.
constexpr std::uint64_t kWholeBufferLimit = std::uint64_t{256} << 20;
// Compressed entries wait in memory for the archive to be written; past this
// much, the rest are deflated as a stream too, so many large files fit.
constexpr std::uint64_t kHeldBudget = kWholeBufferLimit;
// Local and central headers of one entry, less its name and extra fields.
constexpr std::uint64_t kHeaderBytes = 30 + 46;
constexpr std::uint64_t kExtraFieldAllowance = 1024;

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

// One file waiting for Finish. Either its deflated or stored bytes sit in packed, described by
// prepared, or, when streamed, only its digest is held and source is read again while the archive
// is written.
struct XZip::Addition {
  std::string source;
  std::string name;
  std::string comparableName;
  int level = 1;
  FileDigest digest;
  ByteBuffer packed;  // deflated or plain bytes; empty when libzip deflates the file as it writes
  bool streamed = false;
  PreparedData prepared;

  std::uint64_t sizeBound() const {
    // An upper estimate of the bytes the entry adds. A streamed 10,000,000-byte file counts
    // 10,000,000 + 10,000 + 1,024 for its data. Then come 76 header bytes and twice its name,
    // which appears in both headers.
    const std::uint64_t data = streamed ? digest.size + digest.size / 1000 + 1024 : packed.size;
    return data + kHeaderBytes + 2 * name.size();
  }
};

XZip::XZip() = default;
XZip::~XZip() = default;

void XZip::AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                        const std::string& folderInArchive, int level) {
  auto addition = std::make_unique<Addition>();
  addition->source = source;
  addition->name = folderInArchive + lastPathComponent(source);
  addition->comparableName = comparableEntryName(addition->name);
  addition->level = level;
  const std::string action = "could not add \"" + source + "\" as \"" + addition->name + "\" to";

  // The first addition fixes the package and opens its current contents, if any, for the duplicate
  // check and for copying in write.
  if (package_.empty()) {
    package_ = package;
    try {
      if (exists(package)) old_ = ZipArchive::openForReading(package);
    } catch (const FileError& error) {
      package_.clear();
      throw FileError(action, package, error.reason());
    }
  } else if (package != package_) {
    throw FileError(action, package, "another package is being written");
  }
  if (!replaceExisting && old_) {
    for (const ZipEntry& entry : old_->entries()) {
      if (comparableEntryName(entry.name) == addition->comparableName)
        throw FileError(action, package, "File already exists");
    }
  }

  struct stat info {};
  if (::stat(source.c_str(), &info) != 0) throw FileError("could not read", source, systemReason(errno));
  if (static_cast<std::uint64_t>(info.st_size) >= kLargestPackage)
    throw FileError(action, package, kTooLargeForTheGame);
  try {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Held in memory only while it fits both limits: with 200 MiB already held, a 100 MiB file
    // passes the 256 MiB budget and is streamed.
    if (size <= kWholeBufferLimit && held_ + size <= kHeldBudget) {
      ByteBuffer bytes = readFileBuffer(source, std::move(wholeFile_));
      addition->digest = {bytes.size, crc32Of(bytes.view())};
      const DeflateLevel deflation = deflateLevel(level);
      std::optional<ByteBuffer> deflated = deflateWhole(bytes.view(), deflation.wholeBuffer);
      const bool stored = !deflated;
      if (!stored) {
        addition->packed = std::move(*deflated);
        // The deflated copy is what is kept, so the input buffer goes back to wholeFile_ for the
        // next file.
        wholeFile_ = std::move(bytes);
      } else if (bytes.size < bytes.capacity / 2) {
        // A small file read into a large buffer gets its own copy; the buffer serves the files to come.
        addition->packed = ByteBuffer::copyOf(bytes.view());
        wholeFile_ = std::move(bytes);
      } else {
        addition->packed = std::move(bytes);
      }
      // prepared views the bytes of packed, so packed stays in place until write has handed them
      // to libzip.
      addition->prepared = {.bytes = addition->packed.view(),
                            .stored = stored,
                            .size = addition->digest.size,
                            .crc = addition->digest.crc,
                            .optionBits = deflation.optionBits,
                            .modified = info.st_mtime};
      held_ += addition->packed.size;
    } else {
      // Only the size and CRC are read now; readBack compares the written entry against them.
      addition->digest = digestFile(source);
      addition->streamed = true;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory while reading or deflating becomes a FileError, like any other failed
    // addition.
    throw FileError(action, package, "not enough memory to compress it");
  }
  // A later addition of the same name wins.
  std::erase_if(additions_, [&](const auto& earlier) { return earlier->comparableName == addition->comparableName; });
  additions_.push_back(std::move(addition));
}

void XZip::Finish() {
  if (additions_.empty()) return;
  // The new archive is written through a temporary file beside the package; the package itself
  // changes only at commit.
  TemporaryFile temporary(package_);
  temporary.closeFile();
  const std::vector<std::string> alreadyDamaged = write(temporary.path());
  // Written: the largest packed buffer can take the raw data read back.
  for (const auto& addition : additions_) {
    // Once the archive is written, the held data is no longer needed, so the largest packed buffer
    // becomes raw_ for readBack.
    if (addition->packed.capacity > raw_.capacity) raw_ = std::move(addition->packed);
  }
  archiveWritten(temporary.path());
  // Every entry is checked before the file can replace the package, so a failed check throws
  // before commit and leaves the package as it was.
  const std::size_t entries = readBack(temporary.path(), alreadyDamaged);
  struct stat info {};
  if (::stat(temporary.path().c_str(), &info) != 0) throw FileError("could not write", package_, systemReason(errno));
  if (static_cast<std::uint64_t>(info.st_size) >= kLargestPackage)
    throw FileError("could not write", package_, kTooLargeForTheGame);
  temporary.commit(true);

  // The summary is kept for ResultText and the round's state is cleared, so the next AddToArchive
  // opens a package again.
  written_ = package_;
  entries_ = entries;
  alreadyDamaged_ = alreadyDamaged;
  bytes_ = static_cast<std::uint64_t>(info.st_size);
  package_.clear();
  old_.reset();
  additions_.clear();
  held_ = 0;
  wholeFile_ = {};
  raw_ = {};
}

std::vector<std::string> XZip::write(const std::string& temporary) {
  // An old entry whose comparable name matches an addition is dropped in favour of it.
  std::unordered_set<std::string> replaced;
  for (const auto& addition : additions_) replaced.insert(addition->comparableName);
  std::unordered_set<std::string> keptNames;
  std::vector<ZipEntry> kept;
  if (old_) {
    for (ZipEntry& entry : old_->entries()) {
      // Only the first of several entries of one name is kept: it is the one readers take.
      if (replaced.contains(comparableEntryName(entry.name)) || !keptNames.insert(entry.name).second) continue;
      kept.push_back(std::move(entry));
    }
  }
  if (kept.size() + additions_.size() > kMostEntries) throw FileError("could not write", package_, kTooManyForTheGame);

  // 22 bytes for the end of central directory record, then each kept and added entry's share.
  std::uint64_t bound = 22;
  for (const ZipEntry& entry : kept)
    bound += entry.compressedSize + kHeaderBytes + 2 * entry.name.size() + kExtraFieldAllowance;
  for (const auto& addition : additions_) bound += addition->sizeBound();
  if (bound >= kLargestPackage) throw FileError("could not write", package_, kTooLargeForTheGame);

  // Damaged data is copied as it is and named; libzip will not copy a stored entry whose CRC is wrong.
  std::vector<std::string> alreadyDamaged;
  // Each kept entry's data is checked before copying; a damaged deflated entry is still copied and
  // reported by name.
  for (const ZipEntry& entry : kept) {
    if (intact(*old_, entry)) continue;
    if (entry.method == 0) {
      throw FileError("could not write", package_, "its entry \"" + entry.name + "\" is damaged and cannot be copied");
    }
    alreadyDamaged.push_back(entry.name);
  }

  try {
    ZipArchive archive = ZipArchive::createAt(temporary);
    if (old_) archive.copyArchiveComment(*old_);
    for (const ZipEntry& entry : kept) archive.copyEntry(*old_, entry);
    for (const auto& addition : additions_) {
      if (addition->streamed) {
        archive.addDeflatedFile(addition->name, addition->source, deflateLevel(addition->level).stream);
      } else {
        archive.addPrepared(addition->name, addition->prepared);
      }
    }
    archive.close();
  } catch (const FileError& error) {
    throw FileError("could not write", package_, error.reason());
  }
  return alreadyDamaged;
}

// An added entry must be intact and match the size and CRC taken when it was added. An old entry
// must be intact or be one that write already named as damaged.
std::size_t XZip::readBack(const std::string& written, const std::vector<std::string>& alreadyDamaged) {
  const ZipArchive archive = ZipArchive::openForReading(written);
  const std::vector<ZipEntry> entries = archive.entries();
  for (const ZipEntry& entry : entries) {
    const auto ours =
        std::find_if(additions_.begin(), additions_.end(), [&](const auto& a) { return a->name == entry.name; });
    const bool expected =
        ours == additions_.end()
            ? intact(archive, entry) ||
                  std::find(alreadyDamaged.begin(), alreadyDamaged.end(), entry.name) != alreadyDamaged.end()
            : intact(archive, entry) && entry.size == (*ours)->digest.size && entry.crc == (*ours)->digest.crc;
    if (!expected) throw FileError("could not write", package_, "\"" + entry.name + "\" read back damaged");
  }
  return entries.size();
}

bool XZip::intact(const ZipArchive& archive, const ZipEntry& entry) {
  // Entries over 256 MiB, or compressed by a method other than stored (0) or deflate (8), are
  // checked by inflating in pieces rather than into one buffer.
  if (entry.size > kWholeBufferLimit || (entry.method != 0 && entry.method != 8)) {
    return archive.inflatedCrcInPieces(entry) == entry.crc;
  }
  // The compressed bytes land in raw_. A stored entry is checked directly; a deflated one is
  // inflated with wholeFile_ as the output buffer.
  archive.readCompressed(entry, raw_);
  if (entry.method == 0) return raw_.size == entry.size && crc32Of(raw_.view()) == entry.crc;
  return inflatedCrc(raw_.view(), entry.size, wholeFile_) == entry.crc;
}

std::string XZip::ResultText() const {
  if (written_.empty()) return "nothing added yet";
  // For example "dm1.pk3 holds 3 entries, 40960 bytes, read back and checked", with a note added
  // when old entries were damaged.
  std::string text = lastPathComponent(written_) + " holds " + std::to_string(entries_) +
                     (entries_ == 1 ? " entry, " : " entries, ") + std::to_string(bytes_) +
                     " bytes, read back and checked";
  if (!alreadyDamaged_.empty()) {
    text += ", " + joinNames(alreadyDamaged_) + (alreadyDamaged_.size() == 1 ? " was" : " were") + " already damaged";
  }
  return text;
}

std::vector<std::string> packageTemporaryNames(const std::string& package) {
  const std::string ours = TemporaryFile::nameFor(package);
  return {ours, ours + std::string(ZipArchive::kTemporarySuffix)};
}

std::string packingLibraries() {
  return "libzip " + ZipArchive::libraryVersion() + " and libdeflate " + deflateLibraryVersion();
}
