#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/ByteBuffer.h"
#include "work/WorkWatch.h"

// Whole-buffer deflate and inflate through libdeflate.

// How hard deflateWhole tries: libdeflate's level 1-12, and whether the blocks
// libdeflate made are chosen again by their exact cost. The input is deflated
// a unit at a time, side by side over the cores; between units the work looks
// whether it should stop and tells how far it is. Each unit starts afresh, and
// what that costs depends on the data it starts in: at a few MiB, next to
// nothing.
struct DeflateEffort {
  int level = 6;
  bool reblock = false;
  std::size_t unitBytes = SIZE_MAX;
};

// Where one unit of a stream deflated in units begins, past the first: on a
// byte of its own, after a block that is not the last, and with no distance
// reaching back before it.
struct DeflateSeam {
  std::size_t compressedOffset = 0;
  std::size_t inflatedOffset = 0;
};

// Raw deflate data, with the seams between the units it was deflated in.
struct DeflatedStream {
  ByteBuffer bytes;
  std::vector<DeflateSeam> seams;
};

// Raw deflate data of the bytes `data` holds, or nothing when deflate would
// not make them smaller. The same input and effort give the same bytes on any
// number of cores. A unit that does not shrink is stored as it is. Throws
// std::bad_alloc when memory runs out, and WorkStopped between units when the
// watch asks; the watch hears, on the calling thread, how many input bytes
// are deflated of all. A stop does not wait for the units being deflated:
// when it throws, those still running may have taken data's buffer, leaving
// data empty.
std::optional<DeflatedStream> deflateWhole(ByteBuffer& data, DeflateEffort effort, const WorkWatch& watch = {});

// The CRC-32 of what raw deflate data inflates to, which must be exactly `size`
// bytes; nothing when the data is damaged or of another size. Inflates into
// `out`, which is made large enough. With the seams deflateWhole gave, the
// parts are inflated side by side, and each must end where the seams say:
// seams that do not fit the data give nothing, never another CRC.
// Between parts it is a safe point of the watch, which hears how many bytes
// are inflated of all.
std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size, ByteBuffer& out,
                                         std::span<const DeflateSeam> seams = {}, const WorkWatch& watch = {});

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc = 0);

std::string deflateLibraryVersion();
