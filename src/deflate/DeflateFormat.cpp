/*
 * Reads what comes before a deflate block's symbols: the fixed code's lengths, a dynamic block's
 * code lengths and a stored block's length. Each reader takes a BitReader just past the 3-bit
 * block header and returns nullopt for data an inflater would refuse.
 */
#include "DeflateFormat.h"

#include <algorithm>

namespace deflate_format {

const BlockCodeLengths& fixedCodeLengths() {
  static const BlockCodeLengths fixed = [] {
    BlockCodeLengths lengths;
    std::fill(lengths.literals.begin(), lengths.literals.begin() + 144, 8);
    std::fill(lengths.literals.begin() + 144, lengths.literals.begin() + 256, 9);
    std::fill(lengths.literals.begin() + 256, lengths.literals.begin() + 280, 7);
    std::fill(lengths.literals.begin() + 280, lengths.literals.end(), 8);
    lengths.literalCount = 288;
    lengths.distances.fill(5);
    lengths.distanceCount = 32;
    lengths.fixed = true;
    return lengths;
  }();
  return fixed;
}

bool isReadableCode(const int* lengths, int count, bool loneCodeAllowed) {
  std::array<int, kMaxCodeBits + 1> perLength{};
  for (int symbol = 0; symbol < count; ++symbol) ++perLength[static_cast<std::size_t>(lengths[symbol])];
  int left = 1;
  int longest = 0;
  for (int length = 1; length <= kMaxCodeBits; ++length) {
    // left counts the unused codes of this length: it doubles with each bit and loses those taken.
    // For example, lengths {1,2,2} give 2-1=1, then 2-2=0, a complete code.
    left = 2 * left - perLength[static_cast<std::size_t>(length)];
    if (left < 0) return false;
    if (perLength[static_cast<std::size_t>(length)] > 0) longest = length;
  }
  // A code with room left passes only when it is empty, or as one 1-bit code where that is
  // allowed.
  return left == 0 || longest == 0 || (loneCodeAllowed && longest == 1);
}

std::optional<BlockCodeLengths> readDynamicCodeLengths(BitReader& in) {
  BlockCodeLengths lengths;
  // The header's counts are 257 to 288 literal/length lengths, 1 to 32 distance lengths and 4 to
  // 19 code-length lengths; the first two are capped at 286 and 30.
  lengths.literalCount = static_cast<int>(in.take(5)) + 257;
  lengths.distanceCount = static_cast<int>(in.take(5)) + 1;
  const int codeLengthCount = static_cast<int>(in.take(4)) + 4;
  if (lengths.literalCount > kLiteralLengthSymbols || lengths.distanceCount > kDistanceSymbols) return std::nullopt;
  std::array<int, kCodeLengthSymbols> codeLengthLengths{};
  for (int i = 0; i < codeLengthCount; ++i) {
    codeLengthLengths[static_cast<std::size_t>(kCodeLengthOrder[static_cast<std::size_t>(i)])] =
        static_cast<int>(in.take(3));
  }
  if (!isReadableCode(codeLengthLengths.data(), kCodeLengthSymbols, false)) return std::nullopt;
  SymbolTable codeLengths;
  codeLengths.build(codeLengthLengths.data(), kCodeLengthSymbols);

  std::array<int, 288 + 32> all{};
  const int total = lengths.literalCount + lengths.distanceCount;
  for (int filled = 0; filled < total;) {
    // decode only peeks, so a whole code's bits must be in the window first.
    in.refill();
    const int symbol = codeLengths.decode(in);
    int repeat = 1;
    int value = symbol;
    if (symbol < 0) return std::nullopt;
    if (symbol == 16) {
      // Symbol 16 copies the length before it, so it cannot come first; repeats may run across the
      // literal and distance parts.
      if (filled == 0) return std::nullopt;
      value = all[static_cast<std::size_t>(filled) - 1];
      repeat = 3 + static_cast<int>(in.take(2));
    } else if (symbol == 17) {
      value = 0;
      repeat = 3 + static_cast<int>(in.take(3));
    } else if (symbol == 18) {
      value = 0;
      repeat = 11 + static_cast<int>(in.take(7));
    }
    // A repeat past the declared total is refused, for example an 18 with 255 of 258 lengths
    // filled.
    if (filled + repeat > total) return std::nullopt;
    std::fill_n(all.begin() + filled, repeat, value);
    filled += repeat;
  }
  // End-of-block must have a code, and lengths read from zero bits past the data are refused.
  if (all[kEndOfBlock] == 0 || in.overrun()) return std::nullopt;
  std::copy_n(all.begin(), lengths.literalCount, lengths.literals.begin());
  std::copy_n(all.begin() + lengths.literalCount, lengths.distanceCount, lengths.distances.begin());
  if (!isReadableCode(lengths.literals.data(), lengths.literalCount, true) ||
      !isReadableCode(lengths.distances.data(), lengths.distanceCount, true)) {
    return std::nullopt;
  }
  return lengths;
}

std::optional<std::uint32_t> readStoredLength(BitReader& in) {
  in.skipToByte();
  const std::uint32_t length = in.take(16);
  const std::uint32_t complement = in.take(16);
  // For example, a length of 0x0005 needs the complement 0xfffa.
  if ((length ^ complement) != 0xffff) return std::nullopt;
  return length;
}

}  // namespace deflate_format
