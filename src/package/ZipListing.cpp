/*
 * Lists the file entries of a zip, skipping folder entries. It reads the contents of the ones the
 * wanted predicate picks, and every file's name goes into names.
 */
#include "package/ZipListing.h"

#include "package/ZipArchive.h"

ZipListing listZip(const std::string& archivePath, const std::function<bool(std::string_view name)>& wanted) {
  const ZipArchive archive = ZipArchive::openForReading(archivePath);
  ZipListing listing;
  for (const ZipEntry& entry : archive.entries()) {
    if (entry.name.empty() || entry.name.back() == '/') continue;  // a folder entry
    if (wanted(entry.name)) listing.read.push_back({entry.name, archive.readEntry(entry)});
    listing.names.push_back(entry.name);
  }
  return listing;
}
