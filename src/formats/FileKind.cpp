/*
 * Names what a file holds from its first bytes, for log lines. describeContent checks for an empty
 * file first, then the compiled-map header, then the fixed signatures in table order, and the
 * first match wins. If none match, it falls back to a test of every byte for text. startsLikeJpeg
 * uses the same JPEG prefix as the table, so the two agree on it.
 */
#include "formats/FileKind.h"

#include <algorithm>
#include <array>

#include "formats/CompiledMap.h"

namespace {

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  const char* description;
};

using namespace std::string_view_literals;

constexpr std::string_view kJpegStart = "\xFF\xD8\xFF"sv;

// The kinds a user is likely to pick by mistake for a map or a screenshot.
constexpr std::array kSignatures{
    Signature{0, kJpegStart, "a JPEG picture"},
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "a PNG picture"},
    Signature{0, "GIF87a"sv, "a GIF picture"},
    Signature{0, "GIF89a"sv, "a GIF picture"},
    Signature{8, "WEBP"sv, "a WebP picture"},
    Signature{0, "BM"sv, "a BMP picture"},
    Signature{0, "PK\x03\x04"sv, "a zip archive"},
    Signature{0,
              "\x7F"
              "ELF"sv,
              "a program"},
};

// False when the bytes end before the run would, so a WebP check at offset 8 needs at least 12
// bytes.
bool hasAt(std::string_view bytes, std::size_t offset, std::string_view expected) {
  return bytes.size() >= offset + expected.size() && bytes.substr(offset, expected.size()) == expected;
}

// Tab, newline, carriage return and every byte from 0x20 up except 0x7F pass, so UTF-8 letters
// count as text. Empty input returns earlier and never reaches here.
bool looksLikeText(std::string_view bytes) {
  return std::ranges::all_of(bytes, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 ? byte != 0x7F : (c == '\t' || c == '\n' || c == '\r');
  });
}

}  // namespace

bool startsLikeJpeg(std::string_view firstBytes) {
  return firstBytes.starts_with(kJpegStart);
}

std::string describeContent(std::string_view firstBytes) {
  if (firstBytes.empty()) return "an empty file";
  if (hasCompiledMapHeader(firstBytes)) return "a compiled map";
  for (const Signature& signature : kSignatures) {
    if (hasAt(firstBytes, signature.offset, signature.bytes)) return signature.description;
  }
  return looksLikeText(firstBytes) ? "a text file" : "data of an unknown kind";
}
