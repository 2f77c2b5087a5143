#include "zip/XZip.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "DeflateLevel.h"
#include "EntryTime.h"
#include "LibzipArchive.h"
#include "deflate/Deflate.h"
#include "io/FileBytes.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/PathText.h"
#include "io/TemporaryFile.h"
#include "text/NameKey.h"
#include "zip/FileDigest.h"
#include "zip/ZipLimits.h"

namespace {

// Larger entries are deflated as a stream, so memory does not grow with the input.
constexpr std::uint64_t kWholeBufferLimit = std::uint64_t{256} << 20;
// Compressed entries wait in memory for the archive to be written; past this
// much, the rest are deflated as a stream too, so many large files fit.
constexpr std::uint64_t kHeldBudget = kWholeBufferLimit;
// Local and central headers of one entry, less its name and extra fields.
constexpr std::uint64_t kHeaderBytes = 30 + 46;
constexpr std::uint64_t kExtraFieldAllowance = 1024;

std::string joinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

struct Addition {
  std::string source;
  std::string name;
  std::string key;  // the name's nameKey
  int level = 1;
  std::time_t modified = 0;
  FileDigest digest;
  // Deflated or plain bytes, until the archive takes them; nothing when libzip
  // deflates the file as it writes.
  std::optional<PreparedData> prepared;
  // Where the parts of the deflated bytes begin, so the read-back can inflate them side by side.
  std::vector<DeflateSeam> seams;

  std::uint64_t sizeBound() const {
    const std::uint64_t data = prepared ? prepared->bytes.size() : digest.size + digest.size / 1000 + 1024;
    return data + kHeaderBytes + 2 * name.size();
  }
};

}  // namespace

struct XZip::Pending {
  std::string package;
  std::optional<LibzipArchive> old;  // the package as it was
  std::vector<std::unique_ptr<Addition>> additions;
  std::uint64_t held = 0;  // compressed bytes the additions hold in memory
  // Buffers reused from file to file while a package is written: a fresh page
  // costs the kernel more than filling it does.
  ByteBuffer wholeFile;  // a whole input, then what an entry inflates to
  ByteBuffer raw;        // an entry's data as stored

  // Writes the new archive; returns the old entries that were damaged already.
  // Its progress is the first half of Finish's, the read-back the second.
  std::vector<std::string> write(const std::string& temporary, const WorkWatch& watch);
  // Checks every entry of the written archive; returns how many it holds.
  std::size_t readBack(const std::string& written, const std::vector<std::string>& alreadyDamaged,
                       const WorkWatch& watch);
  // Whether the entry's bytes come back as the central directory says; the
  // seams of what was deflated for it, when they are known.
  bool intact(const LibzipArchive& archive, const ZipEntry& entry, std::span<const DeflateSeam> seams = {},
              const WorkWatch& watch = {});
};

XZip::XZip() = default;
XZip::~XZip() = default;

void XZip::AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                        const std::string& folderInArchive, int level) {
  AddToArchiveAs(source, package, replaceExisting, folderInArchive + lastPathComponent(source), level);
}

void XZip::AddToArchiveAs(const std::string& source, const std::string& package, bool replaceExisting,
                          const std::string& entryName, int level) {
  auto addition = std::make_unique<Addition>();
  addition->source = source;
  addition->name = entryName;
  addition->key = nameKey(addition->name);
  addition->level = level;
  const std::string action = "could not add \"" + source + "\" as \"" + addition->name + "\" to";

  if (!pending_) {
    auto pending = std::make_unique<Pending>();
    pending->package = package;
    try {
      if (pathExists(package)) pending->old = LibzipArchive::openForReading(package);
    } catch (const FileError& error) {
      throw FileError(action, package, error.reason());
    }
    pending_ = std::move(pending);
  } else if (package != pending_->package) {
    throw FileError(action, package, "another package is being written");
  }
  if (!replaceExisting && pending_->old) {
    for (const ZipEntry& entry : pending_->old->entries()) {
      if (nameKey(entry.name) == addition->key) throw FileError(action, package, "File already exists");
    }
  }

  watch_.safePoint();
  const FileStatus status = fileStatus(source);
  if (status.size >= kLargestPackage) throw FileError(action, package, kTooLargeForTheGame);
  addition->modified = entryTime(status.modified);
  try {
    const std::uint64_t size = status.size;
    watch_.report(0, size);
    if (size <= kWholeBufferLimit && pending_->held + size <= kHeldBudget) {
      ByteBuffer bytes = readFileBuffer(source, std::move(pending_->wholeFile));
      addition->digest = {bytes.size(), crc32Of(bytes.view())};
      const DeflateLevel deflation = deflateLevel(level);
      std::optional<DeflatedStream> deflated = deflateWhole(bytes, deflation.wholeBufferFor(size), watch_);
      const bool stored = !deflated;
      ByteBuffer packed;
      if (!stored) {
        packed = std::move(deflated->bytes);
        addition->seams = std::move(deflated->seams);
        pending_->wholeFile = std::move(bytes);
      } else if (bytes.size() < bytes.capacity() / 2) {
        // A small file read into a large buffer gets its own copy; the buffer serves the files to come.
        packed = ByteBuffer::copyOf(bytes.view());
        pending_->wholeFile = std::move(bytes);
      } else {
        packed = std::move(bytes);
      }
      pending_->held += packed.size();
      addition->prepared = PreparedData{.bytes = std::move(packed),
                                        .stored = stored,
                                        .size = addition->digest.size,
                                        .crc = addition->digest.crc,
                                        .optionBits = deflation.optionBits};
    } else {
      addition->digest = digestFile(source, [&](std::uint64_t done) { watch_.report(std::min(done, size), size); });
    }
  } catch (const std::bad_alloc&) {
    throw FileError(action, package, "not enough memory to compress it");
  }
  watch_.report(addition->digest.size, addition->digest.size);
  // A later addition of the same name wins.
  std::erase_if(pending_->additions, [&](const auto& earlier) { return earlier->key == addition->key; });
  pending_->additions.push_back(std::move(addition));
}

void XZip::Finish() {
  if (!pending_ || pending_->additions.empty()) return;
  watch_.safePoint();
  // Writing spends the additions, whether it succeeds or not.
  const std::unique_ptr<Pending> spent = std::move(pending_);
  Pending& pending = *spent;
  TemporaryFile temporary(pending.package);
  temporary.closeFile();
  const std::vector<std::string> alreadyDamaged = pending.write(temporary.path(), watch_);
  archiveWritten(temporary.path());
  const std::size_t entries = pending.readBack(temporary.path(), alreadyDamaged, watch_);
  std::uint64_t size = 0;
  try {
    size = fileStatus(temporary.path()).size;
  } catch (const FileError& failure) {
    throw FileError("could not write", pending.package, failure.reason());
  }
  if (size >= kLargestPackage) throw FileError("could not write", pending.package, kTooLargeForTheGame);
  // Some systems refuse to replace a file that is still open.
  pending.old.reset();
  temporary.commit(true);

  written_ = pending.package;
  entries_ = entries;
  alreadyDamaged_ = alreadyDamaged;
  bytes_ = size;
}

std::vector<std::string> XZip::Pending::write(const std::string& temporary, const WorkWatch& watch) {
  std::unordered_set<std::string> replaced;
  for (const auto& addition : additions) replaced.insert(addition->key);
  std::unordered_set<std::string> keptNames;
  std::vector<ZipEntry> kept;
  if (old) {
    for (ZipEntry& entry : old->entries()) {
      // Only the first of several entries of one name is kept: it is the one readers take.
      if (replaced.contains(nameKey(entry.name)) || !keptNames.insert(entry.name).second) continue;
      kept.push_back(std::move(entry));
    }
  }
  if (kept.size() + additions.size() > kMostEntries) throw FileError("could not write", package, kTooManyForTheGame);

  std::uint64_t bound = 22;
  for (const ZipEntry& entry : kept)
    bound += entry.compressedSize + kHeaderBytes + 2 * entry.name.size() + kExtraFieldAllowance;
  for (const auto& addition : additions) bound += addition->sizeBound();
  if (bound >= kLargestPackage) throw FileError("could not write", package, kTooLargeForTheGame);

  // Damaged data is copied as it is and named; libzip will not copy a stored entry whose CRC is wrong.
  std::vector<std::string> alreadyDamaged;
  for (const ZipEntry& entry : kept) {
    if (intact(*old, entry)) continue;
    if (entry.method == 0) {
      throw FileError("could not write", package, "its entry \"" + entry.name + "\" is damaged and cannot be copied");
    }
    alreadyDamaged.push_back(entry.name);
  }

  try {
    LibzipArchive archive = LibzipArchive::createAt(temporary);
    archive.watchWith(watch, [&watch, bound](double written) {
      watch.report(static_cast<std::uint64_t>(written * static_cast<double>(bound)), 2 * bound);
    });
    if (old) archive.copyArchiveComment(*old);
    for (const ZipEntry& entry : kept) archive.copyEntry(*old, entry);
    for (const auto& addition : additions) {
      if (addition->prepared) {
        archive.addPrepared(addition->name, std::move(*addition->prepared), addition->modified);
      } else {
        archive.addDeflatedFile(addition->name, addition->source, deflateLevel(addition->level).stream,
                                addition->modified);
      }
    }
    // Written: the largest buffer handed back can take the raw data read back.
    for (ByteBuffer& buffer : archive.close()) {
      if (buffer.capacity() > raw.capacity()) raw = std::move(buffer);
    }
  } catch (const FileError& error) {
    // The step and the entry as they were, on the package the user knows.
    throw FileError(error.action(), package, error.reason());
  }
  return alreadyDamaged;
}

std::size_t XZip::Pending::readBack(const std::string& written, const std::vector<std::string>& alreadyDamaged,
                                    const WorkWatch& watch) {
  std::optional<LibzipArchive> archive;
  std::vector<ZipEntry> entries;
  try {
    archive = LibzipArchive::openForReading(written);
    entries = archive->entries();
  } catch (const FileError& error) {
    throw FileError("could not write", package, "it could not be read back: " + error.reason());
  }
  std::uint64_t total = 0;
  for (const ZipEntry& entry : entries) total += entry.compressedSize;
  std::uint64_t checked = 0;
  for (const ZipEntry& entry : entries) {
    watch.safePoint();
    const std::uint64_t before = total + checked;
    watch.report(before, 2 * total);
    // A large entry's share moves as it is inflated.
    const WorkWatch entryWatch{watch.stop, [&](std::uint64_t done, std::uint64_t size) {
                                 if (size > 0) watch.report(before + entry.compressedSize * done / size, 2 * total);
                               }};
    checked += entry.compressedSize;
    const auto ours =
        std::find_if(additions.begin(), additions.end(), [&](const auto& a) { return a->name == entry.name; });
    bool expected = false;
    try {
      expected = ours == additions.end()
                     ? intact(*archive, entry) ||
                           std::find(alreadyDamaged.begin(), alreadyDamaged.end(), entry.name) != alreadyDamaged.end()
                     : intact(*archive, entry, (*ours)->seams, entryWatch) && entry.size == (*ours)->digest.size &&
                           entry.crc == (*ours)->digest.crc;
    } catch (const FileError& error) {
      throw FileError("could not write", package, "\"" + entry.name + "\" could not be read back: " + error.reason());
    }
    if (!expected) throw FileError("could not write", package, "\"" + entry.name + "\" read back damaged");
  }
  watch.report(2 * total, 2 * total);
  return entries.size();
}

bool XZip::Pending::intact(const LibzipArchive& archive, const ZipEntry& entry, std::span<const DeflateSeam> seams,
                           const WorkWatch& watch) {
  if (entry.size > kWholeBufferLimit || (entry.method != 0 && entry.method != 8)) {
    return archive.inflatedCrcInPieces(entry, watch) == entry.crc;
  }
  archive.readCompressed(entry, raw);
  if (entry.method == 0) return raw.size() == entry.size && crc32Of(raw.view()) == entry.crc;
  return inflatedCrc(raw.view(), entry.size, wholeFile, seams, watch) == entry.crc;
}

std::string XZip::ResultText() const {
  if (written_.empty()) return "nothing added yet";
  std::string text = lastPathComponent(written_) + " holds " + std::to_string(entries_) +
                     (entries_ == 1 ? " entry, " : " entries, ") + std::to_string(bytes_) +
                     " bytes, read back and checked";
  if (!alreadyDamaged_.empty()) {
    text += ", " + joinNames(alreadyDamaged_) + (alreadyDamaged_.size() == 1 ? " was" : " were") + " already damaged";
  }
  return text;
}

std::string packingLibraries() {
  return "libzip " + LibzipArchive::libraryVersion() + " and libdeflate " + deflateLibraryVersion();
}
