// Deflates the input as the packer does, at any level, in units joined into
// one stream and re-blocked or not, and has zlib read it back, and the
// read-back inflate the units side by side.
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "deflate/Deflate.h"
#include "support/ZlibInflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the effort and the units; the rest is deflated.
  const std::string_view input = fuzzBytes(data + 2, size - 2);
  ByteBuffer bytes = ByteBuffer::copyOf(input);
  const std::size_t units = 1 + data[1] % 8;
  const DeflateEffort effort{
      .level = 1 + data[0] % 12, .reblock = data[0] / 12 % 2 == 1, .unitBytes = input.size() / units + 1};

  const std::optional<DeflatedStream> deflated = deflateWhole(bytes, effort);
  if (!deflated) return 0;
  fuzzCheck(deflated->bytes.size() < input.size(), "the deflated data is not smaller than the input");
  fuzzCheck(inflateWithZlib(deflated->bytes.view(), input.size()) == input,
            "zlib does not read the input back from the deflated stream");
  ByteBuffer out;
  fuzzCheck(inflatedCrc(deflated->bytes.view(), input.size(), out, deflated->seams) == crc32Of(input),
            "the parts between the seams do not inflate to the input");
  return 0;
}
