#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a zip archive holds, read from its central directory: every entry's
// name, and the bytes of only those entries the caller asks for.
struct ZipListing {
  struct Entry {
    std::string name;
    std::string bytes;
  };
  std::vector<std::string> names;  // files only, in the archive's order
  std::vector<Entry> read;         // the entries `wanted` chose, in the same order
  // Entries `wanted` chose that expand to more than the limit, with their
  // sizes: not read, since a small archive can expand to gigabytes.
  std::vector<std::pair<std::string, std::uint64_t>> tooLarge;
};

// Throws FileError naming the archive and what the zip library said.
ZipListing listZip(const std::string& archive, const std::function<bool(std::string_view name)>& wanted,
                   std::uint64_t largestRead = UINT64_MAX);
