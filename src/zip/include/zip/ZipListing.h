#pragma once

#include <functional>
#include <string>
#include <string_view>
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
};

// Throws FileError naming the archive and what the zip library said.
ZipListing listZip(const std::string& archive, const std::function<bool(std::string_view name)>& wanted);
