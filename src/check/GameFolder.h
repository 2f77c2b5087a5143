#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assets/PackedDiscovery.h"
#include "zip/ZipEntryReader.h"
#include "zip/ZipLayout.h"

// One place the game takes files from: a package, or one of the game's own
// archives or folders.
struct FileSource {
  std::string path;
  bool isArchive = true;
  std::optional<ZipLayout> layout;  // an archive that could be read
  std::string unreadable;           // why it could not, when it could not
  bool notAZip = false;             // it was read, and is no zip archive
  std::unique_ptr<ZipEntryReader> reader;
  std::vector<std::string> looseFiles;  // a folder's files below it, with "/"
  // The names of its records, then of its loose files, as the game compares
  // them; made as the source is read, and taken by LayeredFiles.
  std::vector<std::string> keys;
};

// A file as one source holds it.
struct HeldFile {
  const FileSource* source = nullptr;
  const std::string* storedName = nullptr;  // in the source's records or loose files
  const ZipRecord* record = nullptr;        // in an archive; nothing for a loose file

  const std::string& name() const { return *storedName; }
};

// Whether the game can read the entry at all: stored or deflated, not encrypted.
bool gameReadable(const ZipRecord& record);

// Files of several sources as the game sees them together: each name once, the
// last source that holds it winning, and every holder kept for the conflicts.
class LayeredFiles : public FileSet {
 public:
  // Adds the sources in load order, taking their keys.
  void add(std::vector<FileSource>& sources);

  std::optional<File> fileNamed(std::string_view name) const override;
  std::vector<File> filesIn(std::string_view folder) const override;
  bool empty() const override { return byKey_.empty(); }
  // Shader scripts and models, as discovery asks for them: each held to the
  // most such a file could need.
  std::string read(const File& file) const override;

  const HeldFile* find(std::string_view name) const;
  // Every source's file of that name, in load order (the winner last).
  const std::vector<HeldFile>& holders(std::string_view name) const;
  // Every name held, as the game compares names, with its holders.
  const std::unordered_map<std::string, std::vector<HeldFile>>& all() const { return byKey_; }

 private:
  std::unordered_map<std::string, std::vector<HeldFile>> byKey_;
};

// The files the game loads whose names pass `wanted`, by source in load
// order, then by name. `wanted` sees each name as the game compares it (nameKey).
std::vector<const HeldFile*> winnersWhere(const LayeredFiles& files,
                                          const std::function<bool(std::string_view key)>& wanted);

// The whole file, checked against its size and CRC, unless it is larger than
// `largest`. Throws FileError naming the entry and why.
std::string readHeld(const HeldFile& file, std::uint64_t largest);
// Up to `length` bytes from `offset`, held no larger than they are; the
// entry's size and CRC are the archive check's (see checkArchive). Throws FileError.
std::string readHeldRange(const HeldFile& file, std::uint64_t offset, std::uint64_t length);
// Size and CRC-32, from the central directory or, for a loose file, its bytes.
struct Digest {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  bool operator==(const Digest&) const = default;
};
Digest digestOf(const HeldFile& file);

// A package or a base archive, read as far as its directories.
FileSource archiveSource(const std::string& path);
// Archives read side by side, in the order given.
std::vector<FileSource> archiveSources(const std::vector<std::string>& paths);
// A base folder's loose files. Throws FileError.
FileSource folderSource(const std::string& path);
