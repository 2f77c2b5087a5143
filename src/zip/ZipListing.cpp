/*
 * Lists a zip archive's files and reads the bytes of the ones `wanted` picks, unless they are
 * larger than `largestRead`.
 */
#include "zip/ZipListing.h"

#include "LibzipArchive.h"

ZipListing listZip(const std::string& archivePath, const std::function<bool(std::string_view name)>& wanted,
                   std::uint64_t largestRead) {
  const LibzipArchive archive = LibzipArchive::openForReading(archivePath);
  ZipListing listing;
  for (const ZipEntry& entry : archive.entries()) {
    if (entry.name.empty() || entry.name.back() == '/') continue;  // a folder entry
    if (wanted(entry.name)) {
      // An entry bigger than the limit is recorded with its size and left unread.
      if (entry.size > largestRead) {
        listing.tooLarge.emplace_back(entry.name, entry.size);
      } else {
        listing.read.push_back({entry.name, archive.readEntry(entry)});
      }
    }
    // Every file entry goes in `names`, wanted or not.
    listing.names.push_back(entry.name);
  }
  return listing;
}
