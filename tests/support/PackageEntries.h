#pragma once

// libzip as a reader and writer of packages independent of the package writer
// under test. Paths are UTF-8, as libzip takes them on every system.
#include <zip.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using PackageEntries = std::map<std::string, std::string>;

// An entry whose data libzip cannot read (a damaged one a test put there)
// reads as "<unreadable: libzip's reason>", so the other entries still compare.
inline std::string entryBytes(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
  const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!file) return "<unreadable: " + std::string(zip_strerror(archive)) + ">";
  std::string bytes(size, '\0');
  if (zip_fread(file.get(), bytes.data(), size) != static_cast<zip_int64_t>(size)) {
    return "<unreadable: " + std::string(zip_file_strerror(file.get())) + ">";
  }
  return bytes;
}

// A package's entries and their bytes, as libzip reads them back; throws,
// naming the package and libzip's reason, when it cannot open it.
inline PackageEntries readPackage(const std::string& path) {
  int code = 0;
  const std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
      zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code), zip_discard);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error("could not open \"" + path + "\": " + reason);
  }
  PackageEntries entries;
  for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index) {
    zip_stat_t info;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &info) != 0) {
      throw std::runtime_error("could not read \"" + path + "\": " + zip_strerror(archive.get()));
    }
    entries.emplace(info.name, entryBytes(archive.get(), static_cast<zip_uint64_t>(index), info.size));
  }
  return entries;
}

inline std::vector<std::string> entryNames(const PackageEntries& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  return names;
}

// Writes a package holding these entries, stored, as another zip tool would.
inline bool writePackage(const std::string& path, const PackageEntries& entries) {
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (archive == nullptr) return false;
  for (const auto& [name, bytes] : entries) {
    zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), data, 0);
  }
  return zip_close(archive) == 0;
}
