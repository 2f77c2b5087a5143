// Reads any bytes as a zip archive's records, end record, central directory
// and local headers: the reader may refuse them as no zip archive, and nothing
// else; what it finds lies inside the bytes.
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "zip/ZipLayout.h"
#include "zip/ZipLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const ZipLayout layout = parseZipLayout(fuzzBytes(data, size));
    fuzzCheck(layout.records.size() <= kMostEntries + 1, "more records kept than a package may hold, and one");
    for (const ZipRecord& record : layout.records) {
      if (!record.dataOffset) continue;
      fuzzCheck(*record.dataOffset <= size && record.compressedSize <= size - *record.dataOffset,
                "an entry's data is placed past the end of the archive");
      fuzzCheck(*record.dataOffset >= record.localHeaderOffset + 30, "an entry's data starts inside its local header");
    }
  } catch (const NotAZipArchive&) {
  }
  return 0;
}
