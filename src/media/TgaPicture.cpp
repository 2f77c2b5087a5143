/*
 * Judges TGA files by the game loader's rules and turns accepted ones into small JPEGs.
 * judgeTgaHeader reads the 18-byte header and, for unpacked types, compares the file size with
 * what the pixels need; run-length pictures (type 10) pass on the header alone and need
 * tgaRunsProblem, which walks their packets. tgaThumbnail repeats the header judgement, then
 * walkPixels hands each pixel in file order to a lambda that adds it into per-block sums, whose
 * means go to encodedJpeg. Every function reads its fields through headerOf.
 */
#include "media/TgaPicture.h"

#include <algorithm>
#include <vector>

#include "RgbPixels.h"

namespace {

// Goes through unsigned char so a byte reads 0 to 255 whether char is signed or not.
unsigned byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Little-endian: the bytes 0x00 0x02 read as 512.
unsigned shortAt(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

// Filled from the header bytes at offsets 0, 1, 2, 12, 14, 16 and 17.
struct TgaHeader {
  unsigned idLength, colourMapType, imageType, width, height, depth, descriptor;
};

// Reads 18 bytes, so callers hand it at least kTgaHeaderBytes.
TgaHeader headerOf(std::string_view header) {
  return {byteAt(header, 0),   byteAt(header, 1),  byteAt(header, 2), shortAt(header, 12),
          shortAt(header, 14), byteAt(header, 16), byteAt(header, 17)};
}

std::string typeWords(unsigned type) {
  switch (type) {
    case 1:
      return "colour-mapped (type 1)";
    case 9:
      return "run-length colour-mapped (type 9)";
    case 11:
      return "run-length grey (type 11)";
    default:
      return "of type " + std::to_string(type);
  }
}

// The colour-map test comes first, so types 1 and 9 get that message rather than the type one;
// type 11 falls to the type test, and 16-bit true colour to the depth test.
std::optional<std::string> headerRefusal(const TgaHeader& tga) {
  if (tga.colourMapType != 0 || tga.imageType == 1 || tga.imageType == 9) {
    return "it is a colour-mapped TGA; the game reads only true-colour and grey ones";
  }
  const bool trueColour = tga.imageType == 2 || tga.imageType == 10;
  if (!trueColour && tga.imageType != 3) {
    return "it is a TGA " + typeWords(tga.imageType) +
           "; the game reads only types 2 and 10 (true colour) and 3 (grey)";
  }
  if (trueColour && tga.depth != 24 && tga.depth != 32) {
    return "it is a true-colour TGA of " + std::to_string(tga.depth) + " bits a pixel; the game reads 24 or 32";
  }
  if (!trueColour && tga.depth != 8) {
    return "it is a grey TGA of " + std::to_string(tga.depth) + " bits a pixel; the game reads 8";
  }
  if (tga.width == 0 || tga.height == 0) return "the TGA's picture has no pixels";
  return std::nullopt;
}

}  // namespace

// Type 10 skips the size test: its packed length is known only by walking the packets. For 256 x
// 256 at 24 bits with no ID field, needed is 18 + 65536 * 3 = 196626 bytes.
PictureVerdict judgeTgaHeader(std::string_view header, std::uint64_t fileSize) {
  if (header.size() < kTgaHeaderBytes) return {"it is shorter than a TGA header"};
  const TgaHeader tga = headerOf(header);
  if (auto refusal = headerRefusal(tga)) return {std::move(refusal)};
  if (tga.imageType != 10) {
    const std::uint64_t needed =
        kTgaHeaderBytes + tga.idLength + std::uint64_t{tga.width} * tga.height * (tga.depth / 8);
    if (fileSize < needed) {
      return {"the TGA ends after " + std::to_string(fileSize) + " of the " + std::to_string(needed) +
              " bytes its picture needs"};
    }
  }
  return {std::nullopt, static_cast<int>(tga.width), static_cast<int>(tga.height)};
}

// Looks only at the size and the type byte, not at the rest of the header.
bool isRunLengthTga(std::string_view header) {
  return header.size() >= kTgaHeaderBytes && byteAt(header, 2) == 10;
}

// Expects a header judgeTgaHeader accepted. A packet byte's high bit marks a run (one stored pixel
// repeated), its low seven bits give the count less one: 0x83 is a run of 4 pixels stored in 3
// bytes at 24 bits, 0x03 is 4 raw pixels in 12 bytes.
std::optional<std::string> tgaRunsProblem(std::string_view whole) {
  const TgaHeader tga = headerOf(whole);
  const std::size_t pixelBytes = tga.depth / 8;
  std::uint64_t left = std::uint64_t{tga.width} * tga.height;
  std::size_t at = kTgaHeaderBytes + tga.idLength;
  while (left > 0) {
    // Bytes ending before the picture leave `left` above zero, which the message reports.
    if (at >= whole.size()) break;
    const unsigned packet = byteAt(whole, at++);
    const unsigned count = (packet & 0x7F) + 1;
    const std::size_t bytes = (packet & 0x80) ? pixelBytes : count * pixelBytes;
    if (whole.size() - at < bytes) break;
    at += bytes;
    // The game's loader runs a packet over the end of a row into the next.
    left -= std::min<std::uint64_t>(left, count);
  }
  if (left == 0) return std::nullopt;
  return "the TGA's run-length packets end with " + std::to_string(left) + " of its pixels still to come";
}

namespace {

// Hands each pixel, in the order stored, to `take` as red, green and blue;
// false when the bytes end before the picture does. A run-length packet runs
// over the end of a row into the next, as in the game's loader.
template <typename Take>
bool walkPixels(std::string_view whole, const TgaHeader& tga, Take take) {
  const std::size_t pixelBytes = tga.depth / 8;
  // Blue, green, red (and alpha, which a page's picture leaves out); or grey.
  const auto pixelAt = [&](std::size_t at) {
    const std::size_t red = pixelBytes == 1 ? at : at + 2;
    take(byteAt(whole, red), byteAt(whole, pixelBytes == 1 ? at : at + 1), byteAt(whole, at));
  };
  std::uint64_t left = std::uint64_t{tga.width} * tga.height;
  std::size_t at = kTgaHeaderBytes + tga.idLength;
  while (left > 0) {
    std::uint64_t count = left;
    bool run = false;
    if (tga.imageType == 10) {
      if (at >= whole.size()) return false;
      const unsigned packet = byteAt(whole, at++);
      count = std::min<std::uint64_t>(left, (packet & 0x7F) + 1);
      run = (packet & 0x80) != 0;
    }
    // A run stores one pixel and repeats it `count` times.
    const std::uint64_t stored = run ? 1 : count;
    // The min keeps the subtraction from wrapping once `at` has passed the end; the division
    // counts whole pixels still in the bytes.
    if ((whole.size() - std::min(at, whole.size())) / pixelBytes < stored) return false;
    for (std::uint64_t k = 0; k < count; ++k) pixelAt(run ? at : at + k * pixelBytes);
    at += stored * pixelBytes;
    left -= count;
  }
  return true;
}

}  // namespace

std::optional<std::string> tgaThumbnail(std::string_view whole, int widest) {
  constexpr std::uint64_t kMostPixels = 4096 * 4096;
  // The whole file's size stands for the file size; widest below 1 would make `side` a division by
  // zero.
  if (judgeTgaHeader(whole, whole.size()).refusal || widest < 1) return std::nullopt;
  const TgaHeader tga = headerOf(whole);
  if (std::uint64_t{tga.width} * tga.height > kMostPixels) return std::nullopt;
  // Each pixel of the small picture is the mean of a square of the TGA's.
  const unsigned side = (std::max(tga.width, tga.height) + widest - 1) / widest;
  // `side` is the longer side over widest, rounded up: 1000 x 600 at widest 128 gives side 8 and a
  // 125 x 75 picture.
  RgbPixels small{
      static_cast<int>((tga.width + side - 1) / side), static_cast<int>((tga.height + side - 1) / side), {}};
  // A block holds at most 4096 x 4096 pixels, whose 255s sum to 4278190080, under 2^32.
  std::vector<std::uint32_t> sums(std::size_t{3} * small.width * small.height);
  // Rows are stored from the bottom up unless the descriptor says otherwise.
  const bool topFirst = (tga.descriptor & 0x20) != 0;
  // Counts pixels in file order: width 100 and stored 250 give x 50, row 2, and bottom-up in a
  // 50-row picture y 47.
  std::uint64_t stored = 0;
  const bool filled = walkPixels(whole, tga, [&](unsigned red, unsigned green, unsigned blue) {
    const auto x = static_cast<unsigned>(stored % tga.width);
    const auto row = static_cast<unsigned>(stored / tga.width);
    const unsigned y = topFirst ? row : tga.height - 1 - row;
    std::uint32_t* sum = &sums[3 * ((y / side) * std::size_t(small.width) + x / side)];
    sum[0] += red;
    sum[1] += green;
    sum[2] += blue;
    ++stored;
  });
  // Pixels that run out give no picture at all.
  if (!filled) return std::nullopt;
  small.rgb.resize(sums.size());
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      // Edge blocks are smaller: 1001 wide at side 8, the last column spans one pixel, and
      // dividing by the true count keeps it from darkening.
      const unsigned across = std::min(side, tga.width - x * side);
      const unsigned down = std::min(side, tga.height - y * side);
      const std::size_t at = 3 * (std::size_t(y) * small.width + x);
      for (std::size_t c = 0; c < 3; ++c)
        small.rgb[at + c] = static_cast<unsigned char>(sums[at + c] / (across * down));
    }
  }
  return encodedJpeg(small);
}
