#include "deflate/Deflate.h"

#include <libdeflate.h>
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "DeflateReblock.h"
#include "DeflateStreamEnd.h"

namespace {

// Below this, a part is not worth a thread of its own.
constexpr std::size_t kLeastPart = std::size_t{4} << 20;
// Each part holds a compressor and, at the smallest levels, its tokens: past
// this many parts, memory grows faster than the time shrinks.
constexpr std::size_t kMostParts = 8;

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

std::size_t usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<std::size_t>(CPU_COUNT(&cores));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Deflates data into `room` bytes at out; the bytes written, 0 when they do not fit.
std::size_t deflateInto(std::string_view data, int level, char* out, std::size_t room) {
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) throw std::bad_alloc();
  return libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out, room);
}

// What deflating a stretch of the input wrote: the bytes, 0 when they did not
// fit, and where the stream ends when that was asked for (nothing when the
// stream could not be walked).
struct Stretch {
  std::size_t written = 0;
  std::optional<DeflateStreamEnd> end;
};

Stretch deflateStretch(std::string_view data, DeflateEffort effort, char* out, std::size_t room, bool endWanted) {
  Stretch stretch{.written = deflateInto(data, effort.level, out, room), .end = std::nullopt};
  if (stretch.written == 0) return stretch;
  if (effort.reblock) {
    try {
      if (const std::optional<ReblockedStream> reblocked = reblockDeflate({out, stretch.written})) {
        const std::string_view bytes = reblocked->bytes.view();
        std::memcpy(out, bytes.data(), bytes.size());
        stretch.written = bytes.size();
        stretch.end = reblocked->end;
        return stretch;
      }
    } catch (const std::bad_alloc&) {
      // Re-blocking only makes the stream smaller; without the memory for it, the stream stays as it is.
    }
  }
  if (endWanted) stretch.end = findDeflateStreamEnd({out, stretch.written});
  return stretch;
}

// An empty stored block that is not the last: three header bits, then zeros up
// to the next byte and a length of 0 with its complement. Ending a part with it
// leaves the next part on a byte boundary, where stored blocks inside it stay
// aligned as they were written.
constexpr std::size_t kByteAlignment = 5;  // bytes it may take, header and padding included

// One stretch of the input, deflated on its own into the same stretch of the output.
struct Part {
  std::size_t begin = 0;
  std::size_t length = 0;
  std::size_t room = 0;
  bool last = false;
  std::optional<DeflateStreamEnd> end;  // nothing when it did not fit or did not walk
};

void deflatePart(std::string_view data, DeflateEffort effort, char* out, Part& part) {
  char* const at = out + part.begin;
  part.end = deflateStretch(data.substr(part.begin, part.length), effort, at, part.room, true).end;
  // The streams are joined into one, so only the last may say it is the last.
  if (part.end && !part.last) {
    at[part.end->finalBlockBit / 8] &= static_cast<char>(~(1u << part.end->finalBlockBit % 8));
  }
}

// Appends an empty stored block at bit `end` of out; returns the byte after it.
std::size_t alignWithEmptyStoredBlock(char* out, std::uint64_t end) {
  // Zero the bits from the end on: the block's header bits are all zero, as is its padding.
  if (end % 8 != 0) out[end / 8] &= static_cast<char>((1u << end % 8) - 1);
  std::size_t next = static_cast<std::size_t>((end + 7) / 8);
  if (end % 8 == 0 || end % 8 > 5) out[next++] = 0;  // no room left in the last byte for the header
  const char lengths[] = {0, 0, static_cast<char>(0xff), static_cast<char>(0xff)};
  std::memcpy(out + next, lengths, sizeof lengths);
  return next + sizeof lengths;
}

// Deflates the parts side by side, one per core, and joins their streams into
// one at out. The joined length, or nothing when a part did not fit.
std::optional<std::size_t> deflateInParts(std::string_view data, DeflateEffort effort, char* out, std::size_t parts,
                                          const DeflatedSoFar& deflated) {
  std::vector<Part> layout(parts);
  for (std::size_t k = 0; k < parts; ++k) {
    Part& part = layout[k];
    part.begin = data.size() * k / parts;
    part.length = data.size() * (k + 1) / parts - part.begin;
    part.last = k + 1 == parts;
    // Room for the alignment after every part but the last, and all told less than the input.
    const std::size_t reserved = part.last ? 1 : kByteAlignment;
    part.room = part.length > reserved ? part.length - reserved : 0;
  }
  std::vector<std::future<void>> others;
  for (std::size_t k = 1; k < parts; ++k) {
    // Runs in this thread at get() if no thread can be had.
    others.push_back(
        std::async(std::launch::async | std::launch::deferred, [&, k] { deflatePart(data, effort, out, layout[k]); }));
  }
  deflatePart(data, effort, out, layout[0]);
  if (deflated) deflated(layout[0].length);
  for (std::size_t k = 1; k < parts; ++k) {
    others[k - 1].get();
    if (deflated) deflated(layout[k].begin + layout[k].length);
  }
  if (std::any_of(layout.begin(), layout.end(), [](const Part& part) { return !part.end; })) return std::nullopt;

  // Each part moves down to where the one before it ended, which is never
  // past where it starts itself.
  std::size_t joined = 0;
  for (const Part& part : layout) {
    const std::size_t bytes = static_cast<std::size_t>((part.end->endBit + 7) / 8);
    std::memmove(out + joined, out + part.begin, bytes);
    joined = part.last ? joined + bytes : alignWithEmptyStoredBlock(out + joined, part.end->endBit) + joined;
  }
  return joined;
}

}  // namespace

std::optional<ByteBuffer> deflateWhole(std::string_view data, DeflateEffort effort, const DeflatedSoFar& deflated) {
  const std::size_t cores = std::min(usableCores(), kMostParts);
  return deflateWhole(data, effort, std::clamp<std::size_t>(data.size() / kLeastPart, 1, cores), deflated);
}

std::optional<ByteBuffer> deflateWhole(std::string_view data, DeflateEffort effort, std::size_t parts,
                                       const DeflatedSoFar& deflated) {
  // Room for anything smaller than the input: a result that does not fit is not worth it.
  if (data.size() < 2) return std::nullopt;
  ByteBuffer out = ByteBuffer::ofCapacity(data.size() - 1);
  char* const room = out.room().data();
  parts = std::min(parts, data.size() - 1);
  const std::optional<std::size_t> joined =
      parts > 1 ? deflateInParts(data, effort, room, parts, deflated) : std::nullopt;
  out.commit(joined ? *joined : deflateStretch(data, effort, room, data.size() - 1, false).written);
  if (out.size() == 0) return std::nullopt;
  // The room asked for is as large as the input; keep only what was written.
  out.shrinkToFit();
  return out;
}

std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size, ByteBuffer& out) {
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  out.makeRoom(size);
  std::size_t inflated = 0;
  const libdeflate_result result = libdeflate_deflate_decompress(decompressor.get(), compressed.data(),
                                                                 compressed.size(), out.room().data(), size, &inflated);
  if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
  out.commit(inflated);
  if (inflated != size) return std::nullopt;
  return crc32Of(out.view());
}

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc) {
  return libdeflate_crc32(crc, data.data(), data.size());
}

std::string deflateLibraryVersion() {
  return LIBDEFLATE_VERSION_STRING;
}
