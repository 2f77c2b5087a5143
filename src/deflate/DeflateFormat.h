#pragma once

// The raw deflate format, for the code that reads streams block by block.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "DeflateStreamEnd.h"
#include "HuffmanCode.h"

namespace deflate_format {

constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr int kEndOfBlock = 256;
constexpr int kLiteralLengthSymbols = 286;  // 286 and 287 never occur
constexpr int kDistanceSymbols = 30;        // 30 and 31 never occur
constexpr int kCodeLengthSymbols = 19;
constexpr std::size_t kMaxStoredBlock = 65535;

constexpr std::array<int, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block lists the lengths of its code-length code.
constexpr std::array<int, kCodeLengthSymbols> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};

// The extra bits of a length symbol (257-285) or a distance symbol; -1 for a
// symbol that never occurs.
inline int lengthExtraBits(int symbol) {
  const auto code = static_cast<std::size_t>(symbol - kEndOfBlock - 1);
  return code < kLengthExtraBits.size() ? kLengthExtraBits[code] : -1;
}
inline int distanceExtraBits(int symbol) {
  const auto code = static_cast<std::size_t>(symbol);
  return code < kDistanceExtraBits.size() ? kDistanceExtraBits[code] : -1;
}

// The code lengths of one block's literal/length and distance codes.
struct BlockCodeLengths {
  std::array<int, 288> literals{};
  int literalCount = 0;
  std::array<int, 32> distances{};
  int distanceCount = 0;
  bool fixed = false;
};
const BlockCodeLengths& fixedCodeLengths();

// Whether code lengths make a code that inflaters read: a complete prefix
// code, or no code at all, or where `loneCodeAllowed`, a lone code one bit long.
// Any other incomplete code they refuse, as zlib does.
bool isReadableCode(const int* lengths, int count, bool loneCodeAllowed);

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
  // Reads whole bytes into `to` (or skips them when it is null); only at a byte boundary.
  void readBytes(unsigned char* to, std::uint64_t n) {
    for (; n > 0 && held_ >= 8; --n) {
      if (to != nullptr) *to++ = static_cast<unsigned char>(peek(8));
      skip(8);
    }
    if (n == 0) return;
    // The window is empty of whole bytes now; what is left of it belongs to where the data was.
    window_ = 0;
    held_ = 0;
    const std::uint64_t inData = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(end_ - next_));
    if (to != nullptr) std::memcpy(to, next_, inData);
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

// A lookup table for a code: indexed by the next `bits` bits of the stream, it
// gives each code's slot, slotOf(symbol, length); slots of no code stay `none`.
template <class Slot, class SlotOf>
unsigned fillLookupTable(const int* lengths, int count, Slot none, SlotOf slotOf, std::vector<Slot>& table) {
  std::array<std::uint16_t, 288> codes{};
  canonicalCodes(lengths, count, codes.data());
  const int longest = count == 0 ? 0 : *std::max_element(lengths, lengths + count);
  table.assign(std::size_t{1} << longest, none);
  for (int symbol = 0; symbol < count; ++symbol) {
    const int length = lengths[symbol];
    if (length == 0) continue;
    const Slot slot = slotOf(symbol, length);
    for (std::size_t index = codes[static_cast<std::size_t>(symbol)]; index < table.size();
         index += std::size_t{1} << length) {
      table[index] = slot;
    }
  }
  return static_cast<unsigned>(longest);
}

// A code's symbols, looked up by the next bits of the stream. A slot holds
// symbol << 4 | code length; 0 is no code, as no code is 0 bits long.
class SymbolTable {
 public:
  void build(const int* lengths, int count) {
    bits_ = fillLookupTable(
        lengths, count, std::uint16_t{0},
        [](int symbol, int length) { return static_cast<std::uint16_t>(symbol << 4 | length); }, slots_);
  }
  // The next symbol, taken from the stream; -1, taking nothing, where no code
  // matches. The bits of one code must be there since the last refill.
  int decode(BitReader& in) const {
    const std::uint16_t slot = slots_[in.peek(bits_)];
    if (slot == 0) return -1;
    in.skip(slot & 15u);
    return slot >> 4;
  }

 private:
  std::vector<std::uint16_t> slots_ = std::vector<std::uint16_t>(1, 0);
  unsigned bits_ = 0;
};

// Reads a dynamic block's code lengths, after its 3-bit header.
std::optional<BlockCodeLengths> readDynamicCodeLengths(BitReader& in);
// Reads a stored block's length, after its 3-bit header; nothing when its
// length and the length's complement disagree.
std::optional<std::uint32_t> readStoredLength(BitReader& in);

// Walks a stream block by block to its final block. Blocks::stored(in, length)
// takes a stored block's bytes; Blocks::coded(in, lengths) takes a coded
// block's symbols up to and including its end-of-block code. Each returns
// false for data that is not well-formed.
template <class Blocks>
std::optional<DeflateStreamEnd> walkBlocks(std::string_view data, Blocks& blocks) {
  BitReader in(data);
  for (;;) {
    const std::uint64_t header = in.position();
    const bool final = in.take(1) == 1;
    const std::uint32_t type = in.take(2);
    bool wellFormed = false;
    if (type == 0) {
      const std::optional<std::uint32_t> length = readStoredLength(in);
      wellFormed = length && blocks.stored(in, *length);
    } else if (type == 1) {
      wellFormed = blocks.coded(in, fixedCodeLengths());
    } else if (type == 2) {
      const std::optional<BlockCodeLengths> lengths = readDynamicCodeLengths(in);
      wellFormed = lengths && blocks.coded(in, *lengths);
    }
    if (!wellFormed || in.overrun()) return std::nullopt;
    if (final) return DeflateStreamEnd{.finalBlockBit = header, .endBit = in.position()};
  }
}

}  // namespace deflate_format
