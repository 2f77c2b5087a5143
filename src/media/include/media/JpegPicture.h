#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "media/PictureVerdict.h"

// Decodes the whole JPEG as the game's loader does: 8-bit samples, baseline
// or progressive Huffman coding, in grey or YCbCr colour. A refusal quotes the
// decoder. One of more than 4096 x 4096 pixels is judged by its headers alone.
PictureVerdict judgeJpeg(std::string_view jpeg);

// The picture again as a small JPEG, scaled down by the decoder to at most
// `widest` pixels across where it can be; nothing when it cannot be decoded.
std::optional<std::string> jpegThumbnail(std::string_view jpeg, int widest);
