#include "DeflateStreamEnd.h"

#include <vector>

#include "DeflateFormat.h"

namespace {

using namespace deflate_format;

// What a code's symbol means to a walk that only steps over symbols.
enum SymbolKind : std::uint8_t { kNone, kLiteral, kEndOfBlockSymbol, kLength, kDistance };

// A literal/length or distance code as one lookup table indexed by the next
// bits of the stream. A slot is one byte, so the table stays in the nearest
// cache: the symbol's kind and the bits to skip for it, its code and the extra
// bits that follow it (at most 28).
class SkipTable {
 public:
  void build(const int* lengths, int count, bool distances) {
    bits_ = fillLookupTable(
        lengths, count, std::uint8_t{kNone},
        [distances](int symbol, int length) {
          const auto [kind, extraBits] = distances ? distance(symbol) : literalOrLength(symbol);
          return static_cast<std::uint8_t>(kind << 5 | (kind == kNone ? 0 : length + extraBits));
        },
        slots_);
  }

  // Skips the next symbol with its extra bits and returns its kind; kNone,
  // skipping nothing, where no code matches.
  SymbolKind skip(BitReader& in) const {
    const std::uint8_t slot = slots_[in.peek(bits_)];
    in.skip(slot & 31u);
    return static_cast<SymbolKind>(slot >> 5);
  }

 private:
  struct Meaning {
    SymbolKind kind;
    int extraBits;
  };
  static Meaning literalOrLength(int symbol) {
    if (symbol < kEndOfBlock) return {kLiteral, 0};
    if (symbol == kEndOfBlock) return {kEndOfBlockSymbol, 0};
    const int extraBits = lengthExtraBits(symbol);
    return extraBits < 0 ? Meaning{kNone, 0} : Meaning{kLength, extraBits};
  }
  static Meaning distance(int symbol) {
    const int extraBits = distanceExtraBits(symbol);
    return extraBits < 0 ? Meaning{kNone, 0} : Meaning{kDistance, extraBits};
  }

  std::vector<std::uint8_t> slots_ = std::vector<std::uint8_t>(1, kNone);
  unsigned bits_ = 0;
};

struct BlockCodes {
  SkipTable literals;
  SkipTable distances;

  explicit BlockCodes(const BlockCodeLengths& lengths) { build(lengths); }
  BlockCodes() = default;
  void build(const BlockCodeLengths& lengths) {
    literals.build(lengths.literals.data(), lengths.literalCount, false);
    distances.build(lengths.distances.data(), lengths.distanceCount, true);
  }
};

// Steps over blocks without producing their bytes.
class SkippedBlocks {
 public:
  bool stored(BitReader& in, std::uint32_t length) {
    in.readBytes(nullptr, length);
    return !in.overrun();
  }

  // A length and its extra bits take at most 20 bits, a distance and its
  // extra bits 28: one refill serves both.
  bool coded(BitReader& in, const BlockCodeLengths& lengths) {
    static const BlockCodes fixed(fixedCodeLengths());
    if (!lengths.fixed) dynamic_.build(lengths);
    const BlockCodes& codes = lengths.fixed ? fixed : dynamic_;
    // Past the end the reader yields zeros, which may well decode: stop there.
    while (!in.overrun()) {
      in.refill();
      const SymbolKind kind = codes.literals.skip(in);
      if (kind == kLiteral) continue;
      if (kind != kLength) return kind == kEndOfBlockSymbol && !in.overrun();
      if (codes.distances.skip(in) != kDistance) return false;
    }
    return false;
  }

 private:
  BlockCodes dynamic_;
};

}  // namespace

std::optional<DeflateStreamEnd> findDeflateStreamEnd(std::string_view data) {
  SkippedBlocks blocks;
  return walkBlocks(data, blocks);
}
