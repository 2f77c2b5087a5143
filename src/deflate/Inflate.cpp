#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "deflate/Deflate.h"
#include "work/SharedWork.h"

namespace {

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

std::unique_ptr<libdeflate_decompressor, FreeDecompressor> newDecompressor() {
  std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  return decompressor;
}

// A last block that holds nothing, on a byte of its own: a part followed by it
// is a whole stream exactly when the part ends at the end of a block that is
// not the last.
constexpr char kEmptyLastBlock[] = {1, 0, 0, static_cast<char>(0xff), static_cast<char>(0xff)};

// Whether one part inflates on its own to exactly `size` bytes at out, ending
// on a block boundary at its last byte unless it is the last part.
bool inflatePart(std::string_view part, bool last, char* out, std::size_t size) {
  ByteBuffer ended;
  if (!last) {
    ended = ByteBuffer::ofCapacity(part.size() + sizeof kEmptyLastBlock);
    std::copy(part.begin(), part.end(), ended.room().data());
    std::copy(std::begin(kEmptyLastBlock), std::end(kEmptyLastBlock), ended.room().data() + part.size());
    ended.commit(part.size() + sizeof kEmptyLastBlock);
    part = ended.view();
  }
  std::size_t consumed = 0;
  std::size_t inflated = 0;
  const libdeflate_result result = libdeflate_deflate_decompress_ex(newDecompressor().get(), part.data(), part.size(),
                                                                    out, size, &consumed, &inflated);
  return result == LIBDEFLATE_SUCCESS && inflated == size && (last || consumed == part.size());
}

// Inflates the parts between the seams side by side into out, which has room
// for `size` bytes. A part inflated on its own cannot reach back into the one
// before it, and each part but the last must end on a block that is not the
// last, right where the next begins: so one inflater reading the whole stream
// gets the same bytes. Seams that say otherwise make it fail.
bool inflateInParts(std::string_view compressed, std::size_t size, char* out, std::span<const DeflateSeam> seams,
                    const WorkWatch& watch) {
  const std::size_t parts = seams.size() + 1;
  auto begin = [&](std::size_t k) { return k == 0 ? DeflateSeam{} : seams[k - 1]; };
  auto end = [&](std::size_t k) { return k + 1 == parts ? DeflateSeam{compressed.size(), size} : seams[k]; };
  for (std::size_t k = 0; k < parts; ++k) {
    if (end(k).compressedOffset <= begin(k).compressedOffset || end(k).inflatedOffset <= begin(k).inflatedOffset) {
      return false;
    }
  }
  std::atomic<bool> intact{true};
  std::atomic<std::size_t> inflated{0};
  shareOut(
      parts, usableThreads(),
      [&](std::size_t k) {
        watch.safePoint();
        const DeflateSeam from = begin(k);
        const DeflateSeam to = end(k);
        const std::string_view part =
            compressed.substr(from.compressedOffset, to.compressedOffset - from.compressedOffset);
        if (!inflatePart(part, k + 1 == parts, out + from.inflatedOffset, to.inflatedOffset - from.inflatedOffset)) {
          intact.store(false);
        }
        inflated.fetch_add(to.inflatedOffset - from.inflatedOffset);
      },
      [&] { watch.report(inflated.load(), size); });
  return intact.load();
}

}  // namespace

std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size, ByteBuffer& out,
                                         std::span<const DeflateSeam> seams, const WorkWatch& watch) {
  out.makeRoom(size);
  if (!seams.empty()) {
    if (!inflateInParts(compressed, size, out.room().data(), seams, watch)) return std::nullopt;
    out.commit(size);
    return crc32Of(out.view());
  }
  std::size_t inflated = 0;
  const libdeflate_result result = libdeflate_deflate_decompress(newDecompressor().get(), compressed.data(),
                                                                 compressed.size(), out.room().data(), size, &inflated);
  if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
  out.commit(inflated);
  if (inflated != size) return std::nullopt;
  return crc32Of(out.view());
}
