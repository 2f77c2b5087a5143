/*
 * Carries out the FileSystem operations on disk. Reads open the path as a regular file. Each write
 * or copy goes into a TemporaryFile beside the target, which is then committed over it, so a
 * failure part-way leaves the old target as it was.
 */
#include "io/DiskFileSystem.h"

#include <memory>

#include "FileCalls.h"
#include "io/Descriptor.h"
#include "io/FileBytes.h"
#include "io/PathText.h"
#include "io/RegularFile.h"
#include "io/TemporaryFile.h"

std::string DiskFileSystem::lookup(const std::string& path) const {
  if (!isRegularFile(path)) return {};
  std::string name = lastPathComponent(path);
  // A hidden name counts as absent, so a path ending in ".dm1.bsp" gives "".
  return name.starts_with('.') ? std::string() : name;
}

std::uint64_t DiskFileSystem::length(const std::string& path) const {
  return fileSize(openRegularFile(path));
}

std::string DiskFileSystem::readAll(const std::string& path) const {
  return readFileBytes(path);
}

void DiskFileSystem::writeAll(const std::string& path, std::string_view bytes) {
  TemporaryFile file(path);
  writeFully(file.file(), bytes);
  file.commit(false);
}

void DiskFileSystem::copyFile(const std::string& source, const std::string& target) {
  const Descriptor input = openRegularFile(source);
  // The time is read before copying and set on the temporary before the rename, so the target
  // appears already carrying the source's time.
  const FileTime modified = modifiedTime(input);
  TemporaryFile file(target);
  copyContents(input, file.file());
  setModifiedTime(file.file(), modified);
  file.commit(false);
}

void DiskFileSystem::copyModifiedTime(const std::string& model, const std::string& path) {
  setModifiedTime(path, modifiedTime(openRegularFile(model)));
}

void DiskFileSystem::makeFolders(const std::string& path) {
  createFolders(path);
}

// Copies in 1 MiB pieces. readFully returns short only at end of file, so a short piece is the
// last one. A file of exactly 1 MiB takes a second read that returns 0 and writes nothing.
void copyThroughBuffer(const Descriptor& from, const Descriptor& to) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  for (;;) {
    const std::size_t got = readFully(from, {piece.get(), kPiece});
    writeFully(to, {piece.get(), got});
    if (got < kPiece) return;
  }
}
