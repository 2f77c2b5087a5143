#include "deflate/Deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "DeflateReblock.h"
#include "DeflateStreamEnd.h"
#include "work/SharedWork.h"

namespace {

// Below this, a part is not worth a thread of its own.
constexpr std::size_t kLeastPart = std::size_t{4} << 20;

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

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
  std::optional<std::uint64_t> endBit;  // nothing when it did not fit or did not walk
};

void deflatePart(std::string_view data, DeflateEffort effort, char* out, Part& part) {
  char* const at = out + part.begin;
  // Only the streams before the last are walked: their ends are joined to the next.
  const Stretch stretch = deflateStretch(data.substr(part.begin, part.length), effort, at, part.room, !part.last);
  if (stretch.written == 0) return;
  if (part.last) {
    part.endBit = std::uint64_t{8} * stretch.written;
  } else if (stretch.end) {
    // The streams are joined into one, so only the last may say it is the last.
    at[stretch.end->finalBlockBit / 8] &= static_cast<char>(~(1u << stretch.end->finalBlockBit % 8));
    part.endBit = stretch.end->endBit;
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

// Deflates the parts on up to `threads` cores and joins their streams into
// one at out. The joined length, or nothing when a part did not fit; each
// part's start past the first goes into `seams`.
std::optional<std::size_t> deflateInParts(std::string_view data, DeflateEffort effort, char* out, std::size_t parts,
                                          std::size_t threads, const DeflatedSoFar& deflated,
                                          std::vector<DeflateSeam>& seams) {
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
  const std::unique_ptr<std::atomic<bool>[]> done(new std::atomic<bool>[parts] {});
  shareOut(
      parts, threads,
      [&](std::size_t k) {
        deflatePart(data, effort, out, layout[k]);
        done[k].store(true);
      },
      [&] {
        if (!deflated) return;
        std::size_t finished = 0;
        while (finished < parts && done[finished].load()) ++finished;
        if (finished > 0) deflated(layout[finished - 1].begin + layout[finished - 1].length);
      });
  if (std::any_of(layout.begin(), layout.end(), [](const Part& part) { return !part.endBit; })) return std::nullopt;

  // Each part moves down to where the one before it ended, which is never
  // past where it starts itself.
  std::size_t joined = 0;
  for (const Part& part : layout) {
    if (part.begin > 0) seams.push_back({.compressedOffset = joined, .inflatedOffset = part.begin});
    const std::size_t bytes = static_cast<std::size_t>((*part.endBit + 7) / 8);
    std::memmove(out + joined, out + part.begin, bytes);
    joined = part.last ? joined + bytes : alignWithEmptyStoredBlock(out + joined, *part.endBit) + joined;
  }
  return joined;
}

}  // namespace

std::optional<DeflatedStream> deflateWhole(std::string_view data, DeflateEffort effort, const DeflatedSoFar& deflated) {
  // One part a core: more were no faster, and every seam costs bytes.
  return deflateWhole(data, effort, std::clamp<std::size_t>(data.size() / kLeastPart, 1, usableThreads()), deflated);
}

std::optional<DeflatedStream> deflateWhole(std::string_view data, DeflateEffort effort, std::size_t parts,
                                           const DeflatedSoFar& deflated) {
  // Room for anything smaller than the input: a result that does not fit is not worth it.
  if (data.size() < 2) return std::nullopt;
  DeflatedStream stream{.bytes = ByteBuffer::ofCapacity(data.size() - 1), .seams = {}};
  char* const room = stream.bytes.room().data();
  parts = std::min(parts, data.size() - 1);
  std::optional<std::size_t> joined;
  if (parts > 1) joined = deflateInParts(data, effort, room, parts, usableThreads(), deflated, stream.seams);
  stream.bytes.commit(joined ? *joined : deflateStretch(data, effort, room, data.size() - 1, false).written);
  if (stream.bytes.size() == 0) return std::nullopt;
  // The room asked for is as large as the input; keep only what was written.
  stream.bytes.shrinkToFit();
  return stream;
}

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc) {
  return libdeflate_crc32(crc, data.data(), data.size());
}

std::string deflateLibraryVersion() {
  return LIBDEFLATE_VERSION_STRING;
}
