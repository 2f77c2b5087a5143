/*
 * Names the two temporary files a package write uses: ours, and that name plus LibzipArchive's
 * suffix.
 */
#include "zip/PackageTemporaryNames.h"

#include "LibzipArchive.h"
#include "io/TemporaryFile.h"

std::vector<std::string> packageTemporaryNames(const std::string& package) {
  const std::string ours = TemporaryFile::nameFor(package);
  return {ours, ours + std::string(LibzipArchive::kTemporarySuffix)};
}
