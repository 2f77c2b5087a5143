/*
 * Turns UTF-8 bytes into code points one lead byte at a time. It puts U+FFFD for a bad lead byte,
 * for a sequence cut off by the end, or for a missing continuation byte.
 */
#include "package/Utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string characters;
  characters.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) {
      characters += kReplacement;
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: for 0xC3 0xA9, a length of 2 masks 0xC3 to 0x03, and
    // (0x03 << 6) | 0x29 gives 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool wellFormed = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      wellFormed = wellFormed && isContinuation(byte);
      code = (code << 6) | (byte & 0x3F);
    }
    characters += wellFormed ? code : kReplacement;
    // A bad sequence consumes only its lead byte, so the bytes after it are read again as leads.
    i += wellFormed ? length : 1;
  }
  return characters;
}
