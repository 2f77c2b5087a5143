/*
 * Decodes UTF-8 into code points and checks it for well-formedness. decodeUtf8 reads a sequence's
 * length from the lead byte's high bits and gathers six payload bits from each continuation byte.
 * On any bad byte it emits U+FFFD and moves on by one byte. isValidUtf8 uses a table of lead-byte
 * ranges, each giving its sequence length and the span its second byte may take.
 */
#include "text/Utf8.h"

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
    // E.g. 0xC3 >> 5 is 0x6, so 2 bytes; 0xE2 >> 4 is 0xE, so 3 bytes.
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
    // The lead keeps 7 - length payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is
    // U+00E9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool wellFormed = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      wellFormed = wellFormed && isContinuation(byte);
      code = (code << 6) | (byte & 0x3F);
    }
    characters += wellFormed ? code : kReplacement;
    // Only the lead is consumed on failure, so E2 41 42 gives U+FFFD, A, B.
    i += wellFormed ? length : 1;
  }
  return characters;
}

bool isValidUtf8(std::string_view text) {
  // By lead byte: the sequence's length and the range its second byte may take
  // (narrower where overlong forms, surrogates or code points past U+10FFFF lie).
  struct Form {
    unsigned char firstLead, lastLead;
    std::size_t length;
    unsigned char low, high;
  };
  constexpr Form kForms[] = {{0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
                             {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
                             {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const Form* form = nullptr;
    for (const Form& candidate : kForms) {
      // The ranges do not overlap, so at most one form matches.
      if (lead >= candidate.firstLead && lead <= candidate.lastLead) form = &candidate;
    }
    if (form == nullptr || i + form->length > text.size()) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < form->low || second > form->high) return false;
    for (std::size_t k = 2; k < form->length; ++k) {
      if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    }
    i += form->length;
  }
  return true;
}
