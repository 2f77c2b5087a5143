#include "package/DeflateStreamEnd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kEndOfBlockSymbol = 256;
constexpr std::array<int, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the lengths of its code-length code.
constexpr std::array<int, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Reads the data's bits first to last, the low bit of each byte first, through
// a 64-bit window. Reading past the end yields zeros; overrun() tells it happened.
class BitReader {
 public:
  explicit BitReader(std::string_view data)
      : begin_(reinterpret_cast<const unsigned char*>(data.data())), next_(begin_), end_(begin_ + data.size()) {}

  // Makes at least 56 bits available.
  void refill() {
    if (end_ - next_ >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, next_, 8);  // little-endian machines only, as the zip layer assumes
      window_ |= word << held_;
      next_ += (63 - held_) / 8;
      held_ |= 56;
      return;
    }
    while (held_ < 56) {
      if (next_ < end_) {
        window_ |= std::uint64_t{*next_++} << held_;
      } else {
        ++missingBytes_;
      }
      held_ += 8;
    }
  }
  // The next n bits; at most 56 since the last refill, with skip()s counted.
  std::uint32_t peek(unsigned n) const { return static_cast<std::uint32_t>(window_ & ((std::uint64_t{1} << n) - 1)); }
  void skip(unsigned n) {
    window_ >>= n;
    held_ -= n;
  }
  std::uint32_t take(unsigned n) {
    refill();
    const std::uint32_t value = peek(n);
    skip(n);
    return value;
  }
  void skipToByte() { skip(held_ % 8); }
  // Skips whole bytes; only at a byte boundary.
  void skipBytes(std::uint64_t n) {
    const std::uint64_t inWindow = std::min<std::uint64_t>(n, held_ / 8);
    skip(static_cast<unsigned>(8 * inWindow));
    n -= inWindow;
    if (n == 0) return;
    // The window is empty of whole bytes now; what is left of it belongs to where the data was.
    window_ = 0;
    const std::uint64_t inData = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(end_ - next_));
    next_ += inData;
    missingBytes_ += n - inData;
  }
  bool overrun() const { return missingBytes_ > held_ / 8; }
  std::uint64_t position() const { return 8 * static_cast<std::uint64_t>(next_ - begin_ + missingBytes_) - held_; }

 private:
  const unsigned char* begin_;
  const unsigned char* next_;
  const unsigned char* end_;
  std::uint64_t window_ = 0;
  unsigned held_ = 0;               // bits in the window
  std::uint64_t missingBytes_ = 0;  // zero bytes read past the end
};

// Counts of codes per length, or nothing for lengths that make no prefix code.
// An incomplete code is allowed, as deflate allows a lone distance code.
std::optional<std::array<int, kMaxCodeBits + 1>> codesPerLength(const int* lengths, int count) {
  std::array<int, kMaxCodeBits + 1> perLength{};
  for (int symbol = 0; symbol < count; ++symbol) ++perLength[static_cast<std::size_t>(lengths[symbol])];
  perLength[0] = 0;
  int left = 1;
  for (std::size_t length = 1; length <= kMaxCodeBits; ++length) {
    left = 2 * left - perLength[length];
    if (left < 0) return std::nullopt;
  }
  return perLength;
}

// Decodes a small code bit by bit: the code-length codes, a few hundred
// symbols a block.
class CanonicalDecoder {
 public:
  bool build(const int* lengths, int count) {
    const auto perLength = codesPerLength(lengths, count);
    if (!perLength) return false;
    perLength_ = *perLength;
    symbols_.clear();
    for (int length = 1; length <= kMaxCodeBits; ++length) {
      for (int symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] == length) symbols_.push_back(symbol);
      }
    }
    return true;
  }

  // The next symbol, or -1 where no code matches.
  int decode(BitReader& in) const {
    in.refill();
    int code = 0;
    int first = 0;
    int index = 0;
    for (std::size_t length = 1; length <= kMaxCodeBits; ++length) {
      code |= static_cast<int>(in.take(1));
      const int count = perLength_[length];
      if (code - first < count) return symbols_[static_cast<std::size_t>(index + code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  std::array<int, kMaxCodeBits + 1> perLength_{};
  std::vector<int> symbols_;
};

// What a code's symbol means to a walk that only steps over symbols.
enum SymbolKind : std::uint8_t { kNone, kLiteral, kEndOfBlock, kLength, kDistance };

// A literal/length or distance code as one lookup table indexed by the next
// bits of the stream. A slot is one byte, so the table stays in the nearest
// cache: the symbol's kind and the bits to skip for it, its code and the extra
// bits that follow it (at most 28).
class SkipTable {
 public:
  struct Meaning {
    SymbolKind kind;
    int extraBits;
  };

  template <class MeaningOf>
  bool build(const int* lengths, int count, MeaningOf meaningOf) {
    const auto perLength = codesPerLength(lengths, count);
    if (!perLength) return false;
    bits_ = 0;
    std::array<std::uint32_t, kMaxCodeBits + 2> next{};
    for (std::size_t length = 1; length <= kMaxCodeBits; ++length) {
      if ((*perLength)[length] > 0) bits_ = static_cast<unsigned>(length);
      next[length + 1] = (next[length] + static_cast<std::uint32_t>((*perLength)[length])) << 1;
    }
    slots_.assign(std::size_t{1} << bits_, kNone);
    for (int symbol = 0; symbol < count; ++symbol) {
      const int length = lengths[symbol];
      if (length == 0) continue;
      const std::uint32_t code = next[static_cast<std::size_t>(length)]++;
      std::uint32_t reversed = 0;
      for (int bit = 0; bit < length; ++bit) reversed |= ((code >> bit) & 1) << (length - 1 - bit);
      const Meaning meaning = meaningOf(symbol);
      const auto slot = static_cast<std::uint8_t>(meaning.kind << 5 | (length + meaning.extraBits));
      for (std::size_t index = reversed; index < slots_.size(); index += std::size_t{1} << length) {
        slots_[index] = slot;
      }
    }
    return true;
  }

  // Skips the next symbol with its extra bits and returns its kind; kNone,
  // skipping nothing, where no code matches.
  SymbolKind skip(BitReader& in) const {
    const std::uint8_t slot = slots_[in.peek(bits_)];
    in.skip(slot & 31u);
    return static_cast<SymbolKind>(slot >> 5);
  }

 private:
  std::vector<std::uint8_t> slots_ = std::vector<std::uint8_t>(1, kNone);
  unsigned bits_ = 0;
};

SkipTable::Meaning literalOrLength(int symbol) {
  if (symbol < kEndOfBlockSymbol) return {kLiteral, 0};
  if (symbol == kEndOfBlockSymbol) return {kEndOfBlock, 0};
  const auto lengthCode = static_cast<std::size_t>(symbol - kEndOfBlockSymbol - 1);
  if (lengthCode >= kLengthExtraBits.size()) return {kNone, 0};
  return {kLength, kLengthExtraBits[lengthCode]};
}

SkipTable::Meaning distance(int symbol) {
  const auto code = static_cast<std::size_t>(symbol);
  if (code >= kDistanceExtraBits.size()) return {kNone, 0};
  return {kDistance, kDistanceExtraBits[code]};
}

struct BlockCodes {
  SkipTable literals;
  SkipTable distances;
};

BlockCodes fixedCodes() {
  std::array<int, 288> literalLengths{};
  std::fill(literalLengths.begin(), literalLengths.begin() + 144, 8);
  std::fill(literalLengths.begin() + 144, literalLengths.begin() + 256, 9);
  std::fill(literalLengths.begin() + 256, literalLengths.begin() + 280, 7);
  std::fill(literalLengths.begin() + 280, literalLengths.end(), 8);
  std::array<int, 32> distanceLengths{};
  distanceLengths.fill(5);
  BlockCodes codes;
  codes.literals.build(literalLengths.data(), static_cast<int>(literalLengths.size()), literalOrLength);
  codes.distances.build(distanceLengths.data(), static_cast<int>(distanceLengths.size()), distance);
  return codes;
}

bool readDynamicCodes(BitReader& in, BlockCodes& codes) {
  const int literalCount = static_cast<int>(in.take(5)) + 257;
  const int distanceCount = static_cast<int>(in.take(5)) + 1;
  const int codeLengthCount = static_cast<int>(in.take(4)) + 4;
  std::array<int, 19> codeLengthLengths{};
  for (int i = 0; i < codeLengthCount; ++i) {
    codeLengthLengths[static_cast<std::size_t>(kCodeLengthOrder[static_cast<std::size_t>(i)])] =
        static_cast<int>(in.take(3));
  }
  CanonicalDecoder codeLengths;
  if (!codeLengths.build(codeLengthLengths.data(), static_cast<int>(codeLengthLengths.size()))) return false;

  std::array<int, 288 + 32> lengths{};
  const int total = literalCount + distanceCount;
  for (int filled = 0; filled < total;) {
    const int symbol = codeLengths.decode(in);
    int repeat = 1;
    int value = symbol;
    if (symbol < 0) return false;
    if (symbol == 16) {
      if (filled == 0) return false;
      value = lengths[static_cast<std::size_t>(filled) - 1];
      repeat = 3 + static_cast<int>(in.take(2));
    } else if (symbol == 17) {
      value = 0;
      repeat = 3 + static_cast<int>(in.take(3));
    } else if (symbol == 18) {
      value = 0;
      repeat = 11 + static_cast<int>(in.take(7));
    }
    if (filled + repeat > total) return false;
    std::fill_n(lengths.begin() + filled, repeat, value);
    filled += repeat;
  }
  if (lengths[kEndOfBlockSymbol] == 0) return false;
  return codes.literals.build(lengths.data(), literalCount, literalOrLength) &&
         codes.distances.build(lengths.data() + literalCount, distanceCount, distance) && !in.overrun();
}

// Steps over one block's symbols up to its end-of-block code. A length and its
// extra bits take at most 20 bits, a distance and its extra bits 28: one
// refill serves both.
bool skipSymbols(BitReader& in, const BlockCodes& codes) {
  for (;;) {
    in.refill();
    const SymbolKind kind = codes.literals.skip(in);
    if (kind == kLiteral) continue;
    if (kind != kLength) return kind == kEndOfBlock && !in.overrun();
    if (codes.distances.skip(in) != kDistance || in.overrun()) return false;
  }
}

bool skipStoredBlock(BitReader& in) {
  in.skipToByte();
  const std::uint32_t length = in.take(16);
  const std::uint32_t complement = in.take(16);
  if ((length ^ complement) != 0xffff) return false;
  in.skipBytes(length);
  return !in.overrun();
}

}  // namespace

std::optional<DeflateStreamEnd> findDeflateStreamEnd(std::string_view data) {
  BitReader in(data);
  BlockCodes dynamic;
  static const BlockCodes fixed = fixedCodes();
  for (;;) {
    const std::uint64_t header = in.position();
    const bool final = in.take(1) == 1;
    const std::uint32_t type = in.take(2);
    bool wellFormed = false;
    if (type == 0) {
      wellFormed = skipStoredBlock(in);
    } else if (type == 1) {
      wellFormed = skipSymbols(in, fixed);
    } else if (type == 2) {
      wellFormed = readDynamicCodes(in, dynamic) && skipSymbols(in, dynamic);
    }
    if (!wellFormed || in.overrun()) return std::nullopt;
    if (final) return DeflateStreamEnd{.finalBlockBit = header, .endBit = in.position()};
  }
}
