/*
 * Wraps libdeflate for a package: compressing whole entries, checking compressed ones by inflating
 * them into a reusable ByteBuffer and taking their CRC-32, and naming the library version.
 */
#include "package/Deflate.h"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace {

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

std::optional<ByteBuffer> deflateWhole(std::string_view data, int level) {
  // Room for anything smaller than the input: a result that does not fit is not worth it.
  if (data.size() < 2) return std::nullopt;
  // A compressor that cannot be had is reported as lack of memory.
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) throw std::bad_alloc();
  ByteBuffer out = ByteBuffer::ofCapacity(data.size() - 1);
  // The library returns 0 when the output would not fit in the room given, which ends as nothing.
  out.size = libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.data.get(), data.size() - 1);
  if (out.size == 0) return std::nullopt;
  // The room asked for is as large as the input; keep only what was written.
  out.shrinkToFit();
  return out;
}

std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size, ByteBuffer& out) {
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  // The inflated bytes stay in `out` for the caller after their CRC is taken.
  out.makeRoom(size);
  const libdeflate_result result = libdeflate_deflate_decompress(decompressor.get(), compressed.data(),
                                                                 compressed.size(), out.data.get(), size, &out.size);
  // A stream that decodes to fewer bytes than `size` also counts as a failure.
  if (result != LIBDEFLATE_SUCCESS || out.size != size) return std::nullopt;
  return crc32Of(out.view());
}

// Passing an earlier result as `crc` continues that checksum over more data.
std::uint32_t crc32Of(std::string_view data, std::uint32_t crc) {
  return libdeflate_crc32(crc, data.data(), data.size());
}

std::string deflateLibraryVersion() {
  // The version of the header compiled against, not asked of the library at run time.
  return LIBDEFLATE_VERSION_STRING;
}
