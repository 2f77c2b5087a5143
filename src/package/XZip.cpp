#include "package/XZip.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "package/FileError.h"
#include "project/PathText.h"

namespace {

struct DiscardArchive {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, DiscardArchive>;

std::string describeOpenError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

void XZip::AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                        const std::string& folderInArchive, int level) {
  const std::string entryName = folderInArchive + lastPathComponent(source);
  const std::string action = "could not add \"" + source + "\" as \"" + entryName + "\" to";

  int openError = 0;
  ArchiveHandle archive(zip_open(package.c_str(), ZIP_CREATE, &openError));
  if (!archive) throw FileError(action, package, describeOpenError(openError));

  // Gives up on the archive (the handle discards it), leaving the file on disk as it was.
  const auto fail = [&](zip_source_t* unusedSource) {
    const std::string reason = zip_strerror(archive.get());
    if (unusedSource != nullptr) zip_source_free(unusedSource);
    throw FileError(action, package, reason);
  };

  // Delete and add rather than replace in place: libzip drops the chosen level
  // of a replaced entry that keeps its method, and deflates at its maximum.
  const zip_int64_t existing = replaceExisting ? zip_name_locate(archive.get(), entryName.c_str(), 0) : -1;
  if (existing >= 0 && zip_delete(archive.get(), static_cast<zip_uint64_t>(existing)) != 0) fail(nullptr);
  zip_source_t* data = zip_source_file(archive.get(), source.c_str(), 0, 0);
  if (data == nullptr) fail(nullptr);
  const zip_int64_t index = zip_file_add(archive.get(), entryName.c_str(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) fail(data);
  if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                               static_cast<zip_uint32_t>(level)) != 0) {
    fail(nullptr);
  }
  // The deleted entry keeps its slot until the archive is written.
  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0) - (existing >= 0 ? 1 : 0);
  if (zip_close(archive.get()) != 0) fail(nullptr);
  archive.release();  // closed and freed by zip_close

  struct stat written {};
  package_ = package;
  entries_ = entries;
  bytes_ = ::stat(package.c_str(), &written) == 0 ? static_cast<std::uint64_t>(written.st_size) : 0;
}

std::string XZip::ResultText() const {
  if (package_.empty()) return "nothing added yet";
  return lastPathComponent(package_) + " holds " + std::to_string(entries_) +
         (entries_ == 1 ? " entry, " : " entries, ") + std::to_string(bytes_) + " bytes";
}

std::string zipLibraryVersion() {
  return zip_libzip_version();
}
