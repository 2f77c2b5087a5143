/*
 * Reads the places the game takes files from and layers them so that each name, as nameKey makes
 * it, resolves to the last source that holds it. Archives are read by their zip directories and
 * folders by listing them. archiveSource and folderSource fill a FileSource whose keys run
 * parallel to its records and then its loose files; LayeredFiles::add consumes those keys into one
 * map of holders kept in load order. Each HeldFile points back into its source, so the sources
 * must outlive the map and stay where they are. readHeld, readHeldRange and digestOf serve archive
 * entries through the source's reader or directory, and loose files through the filesystem.
 */
#include "GameFolder.h"

#include <algorithm>

#include "formats/AssetNames.h"
#include "formats/PackageMembers.h"
#include "formats/ShaderScript.h"
#include "io/Descriptor.h"
#include "io/FileBytes.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/FolderListing.h"
#include "io/PathText.h"
#include "io/RegularFile.h"
#include "text/NameKey.h"
#include "work/SharedWork.h"
#include "zip/FileDigest.h"

namespace {

// Zip compression method numbers: 0 is stored and 8 is deflated; these two are the only methods
// gameReadable accepts.
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Models are read whole; none comes near this, while a small archive can
// claim gigabytes.
constexpr std::uint64_t kLargestModel = std::uint64_t{64} << 20;

// An archive entry is reported at the archive's path; a loose file at its own joined path, which
// is also where it is opened and read.
std::string locationOf(const HeldFile& file) {
  return file.source->isArchive ? file.source->path : joinedPath(file.source->path, file.name());
}

void requireReadable(const HeldFile& file) {
  if (file.record == nullptr || gameReadable(*file.record)) return;
  throw FileError("could not read \"" + file.name() + "\" in", file.source->path,
                  file.record->encrypted() ? "it is encrypted"
                                           : "it is compressed with method " + std::to_string(file.record->method));
}

}  // namespace

bool gameReadable(const ZipRecord& record) {
  return !record.encrypted() && (record.method == kStored || record.method == kDeflated);
}

void LayeredFiles::add(std::vector<FileSource>& sources) {
  std::size_t names = byKey_.size();
  for (const FileSource& source : sources) names += source.keys.size();
  byKey_.reserve(names);
  for (FileSource& source : sources) {
    std::size_t next = 0;
    const auto hold = [&](const std::string& name, const ZipRecord* record) {
      std::string& key = source.keys[next++];
      // Skipped keys still advance next, so the walk stays aligned with records first and then
      // loose files, the order in which keys were made.
      if (key.empty() || (record != nullptr && record->isFolder())) return;
      // The key is moved out because the source's keys are cleared afterwards. Each HeldFile
      // points into source, so the sources vector must not reallocate or move after this.
      byKey_[std::move(key)].push_back({&source, &name, record});
    };
    if (source.layout) {
      for (const ZipRecord& record : source.layout->records) hold(record.name, &record);
    }
    for (const std::string& name : source.looseFiles) hold(name, nullptr);
    source.keys.clear();
  }
}

std::optional<FileSet::File> LayeredFiles::fileNamed(std::string_view name) const {
  const HeldFile* held = find(name);
  if (held == nullptr) return std::nullopt;
  return File{withSlashes(held->name()), held->source->path};
}

std::vector<FileSet::File> LayeredFiles::filesIn(std::string_view folder) const {
  const std::string prefix = nameKey(folder) + "/";
  std::vector<File> files;
  for (const auto& [key, holders] : byKey_) {
    // Only direct children match: for "maps" the prefix is "maps/", so "maps/a.bsp" matches but
    // "maps/sub/b.bsp" does not, because another slash follows the prefix.
    if (key.starts_with(prefix) && key.find('/', prefix.size()) == std::string::npos) {
      files.push_back({withSlashes(holders.back().name()), holders.back().source->path});
    }
  }
  return files;
}

std::string LayeredFiles::read(const File& file) const {
  const HeldFile* held = find(file.name);
  if (held == nullptr) throw FileError("could not find \"" + file.name + "\" in", file.location, "it is not there");
  // The size cap is chosen by extension: .shader files get kLargestShaderScript, and everything
  // else gets kLargestModel.
  return readHeld(*held, nameKey(extensionOf(file.name)) == ".shader" ? kLargestShaderScript : kLargestModel);
}

const HeldFile* LayeredFiles::find(std::string_view name) const {
  const auto& found = holders(name);
  return found.empty() ? nullptr : &found.back();
}

const std::vector<HeldFile>& LayeredFiles::holders(std::string_view name) const {
  static const std::vector<HeldFile> kNone;
  const auto found = byKey_.find(nameKey(name));
  return found == byKey_.end() ? kNone : found->second;
}

std::vector<const HeldFile*> winnersWhere(const LayeredFiles& files,
                                          const std::function<bool(std::string_view key)>& wanted) {
  std::vector<std::pair<const std::string*, const HeldFile*>> found;
  for (const auto& [key, holders] : files.all()) {
    if (wanted(key)) found.emplace_back(&key, &holders.back());
  }
  // Sources lie in one vector in load order, so their addresses keep that order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    // Within one source, ties fall back to the key, so the result does not depend on the hash
    // map's iteration order.
    return a.second->source != b.second->source ? std::less<>()(a.second->source, b.second->source)
                                                : *a.first < *b.first;
  });
  std::vector<const HeldFile*> winners;
  for (const auto& [key, file] : found) winners.push_back(file);
  return winners;
}

std::string readHeld(const HeldFile& file, std::uint64_t largest) {
  // The size comes from the directory for an entry and from a status call for a loose file, and it
  // is checked before any bytes are read.
  const std::uint64_t size = file.record != nullptr ? file.record->size : fileStatus(locationOf(file)).size;
  if (size > largest) {
    throw FileError("could not read \"" + file.name() + "\" in", file.source->path,
                    "it is " + std::to_string(size) + " bytes, far more than such a file holds, so it is not read");
  }
  if (file.record == nullptr) return readFileBytes(locationOf(file));
  requireReadable(file);
  return file.source->reader->read(*file.record);
}

std::string readHeldRange(const HeldFile& file, std::uint64_t offset, std::uint64_t length) {
  if (file.record == nullptr) {
    const Descriptor loose = openRegularFile(locationOf(file));
    const std::uint64_t size = fileSize(loose);
    // The buffer holds what lies past offset, capped at length, or nothing when offset is at or
    // past the end. Example: size 100, offset 90 and length 50 give 10 bytes.
    std::string bytes(offset < size ? static_cast<std::size_t>(std::min(length, size - offset)) : 0, '\0');
    bytes.resize(readFully(loose, bytes, offset));
    return bytes;
  }
  requireReadable(file);
  return file.source->reader->readRange(*file.record, offset, length);
}

Digest digestOf(const HeldFile& file) {
  // Entries take their size and CRC from the directory without reading any data; loose files are
  // digested from their bytes.
  if (file.record != nullptr) return {file.record->size, file.record->crc};
  const FileDigest digest = digestFile(locationOf(file));
  return {digest.size, digest.crc};
}

FileSource archiveSource(const std::string& path) {
  FileSource source;
  source.path = path;
  try {
    source.layout = readZipLayout(path);
    source.keys.reserve(source.layout->records.size());
    for (const ZipRecord& record : source.layout->records) {
      source.keys.push_back(nameKey(record.name));
    }
    source.reader = std::make_unique<ZipEntryReader>(path);
  } catch (const NotAZipArchive& failure) {
    source.unreadable = failure.reason();
    source.notAZip = true;
  } catch (const FileError& failure) {
    source.unreadable = failure.reason();
  }
  return source;
}

std::vector<FileSource> archiveSources(const std::vector<std::string>& paths) {
  // Directories and local headers are many small reads: the cores share them.
  std::vector<FileSource> sources(paths.size());
  // Each task writes only its own slot, so the result keeps the order of paths; the final callback
  // does nothing.
  shareOut(
      paths.size(), usableThreads(), [&](std::size_t k) { sources[k] = archiveSource(paths[k]); }, [] {});
  return sources;
}

FileSource folderSource(const std::string& path) {
  FileSource source;
  source.path = path;
  source.isArchive = false;
  for (std::string& name : everyFileBelow(path)) {
    // The folder's archives are sources of their own.
    if (name.find('/') == std::string::npos && nameKey(extensionOf(name)) == kPackageExtension) continue;
    source.keys.push_back(nameKey(name));
    source.looseFiles.push_back(std::move(name));
  }
  return source;
}
