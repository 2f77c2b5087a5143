#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bytes/ByteBuffer.h"

// Whole-buffer deflate and inflate through libdeflate.

// How hard deflateWhole tries: libdeflate's level 1-12, and whether the blocks
// libdeflate made are chosen again by their exact cost.
struct DeflateEffort {
  int level = 6;
  bool reblock = false;
};

// Raw deflate data of the input, or nothing when deflate would not make it
// smaller. The input is split into `parts`, deflated side by side and joined
// into one stream; by default one part per core, each of a few MiB at least.
// Throws std::bad_alloc when memory runs out. `deflated` hears, on the calling
// thread, how many input bytes are deflated as each part is done.
using DeflatedSoFar = std::function<void(std::size_t inputBytes)>;
std::optional<ByteBuffer> deflateWhole(std::string_view data, DeflateEffort effort, std::size_t parts,
                                       const DeflatedSoFar& deflated = {});
std::optional<ByteBuffer> deflateWhole(std::string_view data, DeflateEffort effort, const DeflatedSoFar& deflated = {});

// The CRC-32 of what raw deflate data inflates to, which must be exactly `size`
// bytes; nothing when the data is damaged or of another size. Inflates into
// `out`, which is made large enough.
std::optional<std::uint32_t> inflatedCrc(std::string_view compressed, std::size_t size, ByteBuffer& out);

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc = 0);

std::string deflateLibraryVersion();
