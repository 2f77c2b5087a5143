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

Deflated deflateWhole(std::string_view data, int level) {
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) throw std::bad_alloc();
  // Room for anything smaller than the input: a result that does not fit is stored.
  const std::size_t room = data.empty() ? 0 : data.size() - 1;
  const std::unique_ptr<char[]> out(new char[room + 1]);
  const std::size_t size =
      room == 0 ? 0 : libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.get(), room);
  Deflated result;
  result.stored = size == 0;
  if (result.stored) {
    result.bytes.assign(data.begin(), data.end());
  } else {
    result.bytes.assign(out.get(), out.get() + size);
  }
  return result;
}

std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size) {
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  const std::unique_ptr<char[]> out(new char[size + 1]);
  std::size_t produced = 0;
  const libdeflate_result result = libdeflate_deflate_decompress(decompressor.get(), compressed.data(),
                                                                 compressed.size(), out.get(), size, &produced);
  if (result != LIBDEFLATE_SUCCESS || produced != size) return std::nullopt;
  return crc32Of({out.get(), size});
}

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc) {
  return libdeflate_crc32(crc, data.data(), data.size());
}

std::string deflateLibraryVersion() {
  return LIBDEFLATE_VERSION_STRING;
}
