#include "package/ZipListing.h"

#include <zip.h>

#include <memory>

#include "package/FileError.h"

namespace {

struct DiscardArchive {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct CloseEntry {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

constexpr std::string_view kAction = "could not read the archive";

std::string entryBytes(zip_t* archive, zip_uint64_t index, const std::string& path) {
  zip_stat_t info;
  if (zip_stat_index(archive, index, 0, &info) != 0) throw FileError(kAction, path, zip_strerror(archive));
  const std::unique_ptr<zip_file_t, CloseEntry> entry(zip_fopen_index(archive, index, 0));
  if (!entry) throw FileError(kAction, path, zip_strerror(archive));
  std::string bytes(static_cast<std::size_t>(info.size), '\0');
  const zip_int64_t got = zip_fread(entry.get(), bytes.data(), info.size);
  if (got != static_cast<zip_int64_t>(info.size)) {
    throw FileError(kAction, path, std::string(info.name) + ": " + zip_file_strerror(entry.get()));
  }
  return bytes;
}

}  // namespace

ZipListing listZip(const std::string& archivePath, const std::function<bool(std::string_view name)>& wanted) {
  int openError = 0;
  const std::unique_ptr<zip_t, DiscardArchive> archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &openError));
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, openError);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw FileError(kAction, archivePath, reason);
  }
  ZipListing listing;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);
    if (name == nullptr) throw FileError(kAction, archivePath, zip_strerror(archive.get()));
    std::string text(name);
    if (text.empty() || text.back() == '/') continue;  // a folder entry
    if (wanted(text)) {
      listing.read.push_back({text, entryBytes(archive.get(), static_cast<zip_uint64_t>(index), archivePath)});
    }
    listing.names.push_back(std::move(text));
  }
  return listing;
}
