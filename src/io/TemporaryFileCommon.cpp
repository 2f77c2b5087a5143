#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "io/FileError.h"
#include "io/FolderListing.h"
#include "io/PathText.h"
#include "io/TemporaryFile.h"

namespace {

constexpr char kMarker[] = ".cratewright-";
constexpr std::size_t kUniqueLength = 6;  // mkstemp's "XXXXXX"

std::string prefixFor(const std::string& target) {
  return "." + lastPathComponent(target) + kMarker;
}

// How many letters and digits the text starts with.
std::size_t uniquePartLength(std::string_view text) {
  return static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), [](char c) {
                                    return std::isalnum(static_cast<unsigned char>(c));
                                  }) -
                                  text.begin());
}

// Ours: the prefix and our random part, then for each temporary written
// through a temporary of its own (libzip writes an archive that way) a "." and
// another random part, as long as that library makes it on this system.
bool isTemporaryOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  std::string_view rest = name.substr(prefix.size());
  if (uniquePartLength(rest) != kUniqueLength) return false;
  rest.remove_prefix(kUniqueLength);
  while (rest.starts_with('.')) {
    const std::size_t length = uniquePartLength(rest.substr(1));
    if (length < kUniqueLength) break;
    rest.remove_prefix(1 + length);
  }
  return rest.empty();
}

}  // namespace

void TemporaryFile::fail(const std::string& reason) const {
  throw FileError("could not write", target_, reason);
}

void TemporaryFile::closeFile() {
  if (file_) file_->close();
  file_.reset();
}

void TemporaryFile::removeLeftovers(const std::string& target) {
  const std::string prefix = prefixFor(target);
  const std::string folder = parentFolder(target);
  std::vector<FolderEntry> entries;
  try {
    entries = listFolder(folder);
  } catch (const FileError&) {
    return;  // no folder, no leftovers; any other the build that writes there will name
  }
  // One that cannot be removed is left for the next build.
  for (const FolderEntry& entry : entries) {
    if (isTemporaryOf(entry.name, prefix)) {
      std::error_code ignored;
      std::filesystem::remove(fileSystemPath(joinedPath(folder, entry.name)), ignored);
    }
  }
}

std::string TemporaryFile::nameFor(const std::string& target) {
  return prefixFor(target) + std::string(kUniqueLength, 'X');
}
