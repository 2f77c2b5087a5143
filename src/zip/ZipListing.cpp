#include "zip/ZipListing.h"

#include "LibzipArchive.h"

ZipListing listZip(const std::string& archivePath, const std::function<bool(std::string_view name)>& wanted) {
  const LibzipArchive archive = LibzipArchive::openForReading(archivePath);
  ZipListing listing;
  for (const ZipEntry& entry : archive.entries()) {
    if (entry.name.empty() || entry.name.back() == '/') continue;  // a folder entry
    if (wanted(entry.name)) listing.read.push_back({entry.name, archive.readEntry(entry)});
    listing.names.push_back(entry.name);
  }
  return listing;
}
