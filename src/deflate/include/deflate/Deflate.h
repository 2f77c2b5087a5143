#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/ByteBuffer.h"

// Whole-buffer deflate and inflate through libdeflate.

// How hard deflateWhole tries: libdeflate's level 1-12, and whether the blocks
// libdeflate made are chosen again by their exact cost.
struct DeflateEffort {
  int level = 6;
  bool reblock = false;
};

// Where one part of a stream deflated in parts begins, past the first: on a
// byte of its own, after a block that is not the last, and with no distance
// reaching back before it.
struct DeflateSeam {
  std::size_t compressedOffset = 0;
  std::size_t inflatedOffset = 0;
};

// Raw deflate data, with the seams between the parts it was deflated in.
struct DeflatedStream {
  ByteBuffer bytes;
  std::vector<DeflateSeam> seams;
};

// Raw deflate data of the input, or nothing when deflate would not make it
// smaller. The input is split into `parts`, deflated side by side and joined
// into one stream; by default a few MiB a part at least, and one part a
// core. Throws std::bad_alloc when memory runs out. `deflated` hears, on the
// calling thread, how many input bytes are deflated as parts are done.
using DeflatedSoFar = std::function<void(std::size_t inputBytes)>;
std::optional<DeflatedStream> deflateWhole(std::string_view data, DeflateEffort effort, std::size_t parts,
                                           const DeflatedSoFar& deflated = {});
std::optional<DeflatedStream> deflateWhole(std::string_view data, DeflateEffort effort,
                                           const DeflatedSoFar& deflated = {});

// The CRC-32 of what raw deflate data inflates to, which must be exactly `size`
// bytes; nothing when the data is damaged or of another size. Inflates into
// `out`, which is made large enough. With the seams deflateWhole gave, the
// parts are inflated side by side, and each must end where the seams say:
// seams that do not fit the data give nothing, never another CRC.
std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size, ByteBuffer& out,
                                         std::span<const DeflateSeam> seams = {});

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc = 0);

std::string deflateLibraryVersion();
