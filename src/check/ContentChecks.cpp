/*
 * Sorts each non-folder entry of a package, by its name key, into code, config or junk findings.
 * It also adds up the compressed bytes of the junk entries, so the caller learns what every player
 * downloads for nothing.
 */
#include "ContentChecks.h"

#include "ByteCount.h"
#include "formats/UnwantedFiles.h"

std::uint64_t checkContents(const FileSource& package, Findings& findings) {
  if (!package.layout) return 0;
  const std::vector<ZipRecord>& records = package.layout->records;
  std::uint64_t junkBytes = 0;
  std::size_t junkFiles = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const ZipRecord& record = records[k];
    if (record.isFolder()) continue;
    // keys[k] belongs to records[k] only until LayeredFiles::add takes and clears the keys, so
    // this check must run before that.
    const Unwanted kind = unwantedKind(package.keys[k]);
    const std::string reason(unwantedReason(kind));
    switch (kind) {
      case Unwanted::Code:
        findings.add(codes::kPackageCode, package.path, record.name, reason);
        break;
      case Unwanted::Config:
        findings.add(codes::kPackageConfig, package.path, record.name, reason);
        break;
      case Unwanted::Junk:
        junkBytes += record.compressedSize;
        ++junkFiles;
        findings.add(codes::kPackageJunk, package.path, record.name,
                     reason + " (" + byteCount(record.compressedSize) + ")");
        break;
      case Unwanted::None:
        break;
    }
  }
  // Each junk file already has its own finding, so the summary is added only from two files
  // upward.
  if (junkFiles > 1) {
    findings.add(codes::kPackageJunk, package.path, "",
                 std::to_string(junkFiles) + " files that the game never reads: " + byteCount(junkBytes) +
                     " every player downloads for nothing");
  }
  return junkBytes;
}
