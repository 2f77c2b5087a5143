// Walks and re-blocks any data as a raw deflate stream, and holds the results
// to what zlib makes of the same data.
#include <cstdint>

#include "DeflateReblock.h"
#include "DeflateStreamEnd.h"
#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "support/ZlibInflate.h"

namespace {

// Past this, zlib's reading is not compared: a small input may inflate a thousandfold.
constexpr std::size_t kMostInflated = std::size_t{16} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream = fuzzBytes(data, size);
  const ZlibInflated zlib = inflateFirstStream(stream, kMostInflated);
  const std::optional<DeflateStreamEnd> end = findDeflateStreamEnd(stream);
  if (zlib.ended) {
    fuzzCheck(end.has_value(), "the walk finds no end in a stream zlib reads");
    fuzzCheck(end->endBit > 8 * (zlib.consumed - 1) && end->endBit <= 8 * zlib.consumed,
              "the walk ends the stream in another byte than zlib");
    fuzzCheck(end->finalBlockBit < end->endBit &&
                  (static_cast<unsigned char>(stream[end->finalBlockBit / 8]) >> end->finalBlockBit % 8 & 1) == 1,
              "the final block's flag is not where the walk says");
  }
  // Without its output, the walk cannot tell a distance that reaches back before the start.
  if (end && zlib.error != "invalid distance too far back") {
    fuzzCheck(zlib.ended || zlib.error.empty(), "the walk ends a stream zlib finds damaged");
  }

  const std::optional<ReblockedStream> reblocked = reblockDeflate(stream);
  if (!reblocked) return 0;
  fuzzCheck(end.has_value(), "a stream the walk finds no end in is re-blocked");
  const std::optional<DeflateStreamEnd> reblockedEnd = findDeflateStreamEnd(reblocked->bytes.view());
  fuzzCheck(reblockedEnd && reblockedEnd->endBit == reblocked->end.endBit &&
                reblockedEnd->finalBlockBit == reblocked->end.finalBlockBit,
            "the re-blocked stream does not end where the re-blocker says");
  fuzzCheck(8 * reblocked->bytes.size() - reblocked->end.endBit < 8, "the re-blocked stream has bytes past its end");
  if (zlib.ended) {
    fuzzCheck(inflateWithZlib(reblocked->bytes.view(), kMostInflated) == zlib.bytes,
              "zlib reads other bytes from the re-blocked stream");
  }
  return 0;
}
