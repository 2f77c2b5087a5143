#include "media/TgaPicture.h"

#include <algorithm>

namespace {

unsigned byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

unsigned shortAt(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

struct TgaHeader {
  unsigned idLength, colourMapType, imageType, width, height, depth;
};

TgaHeader headerOf(std::string_view header) {
  return {byteAt(header, 0),   byteAt(header, 1),   byteAt(header, 2),
          shortAt(header, 12), shortAt(header, 14), byteAt(header, 16)};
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

bool isRunLengthTga(std::string_view header) {
  return header.size() >= kTgaHeaderBytes && byteAt(header, 2) == 10;
}

std::optional<std::string> tgaRunsProblem(std::string_view whole) {
  const TgaHeader tga = headerOf(whole);
  const std::size_t pixelBytes = tga.depth / 8;
  std::uint64_t left = std::uint64_t{tga.width} * tga.height;
  std::size_t at = kTgaHeaderBytes + tga.idLength;
  while (left > 0) {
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
