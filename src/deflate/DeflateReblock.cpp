#include "DeflateReblock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "DeflateFormat.h"
#include "HuffmanCode.h"

namespace {

using namespace deflate_format;

// A literal, or a match: its length symbol and distance symbol with the
// values of their extra bits, packed in 32 bits.
class Token {
 public:
  static Token literal(unsigned byte) { return Token(byte); }
  static Token match(unsigned lengthSymbol, std::uint32_t lengthExtra, unsigned distanceSymbol,
                     std::uint32_t distanceExtra) {
    return Token(lengthSymbol | distanceSymbol << 9 | lengthExtra << 14 | distanceExtra << 19);
  }
  unsigned symbol() const { return packed_ & 0x1ff; }
  bool isLiteral() const { return symbol() < kEndOfBlock; }
  unsigned distanceSymbol() const { return packed_ >> 9 & 0x1f; }
  std::uint32_t lengthExtra() const { return packed_ >> 14 & 0x1f; }
  std::uint32_t distanceExtra() const { return packed_ >> 19; }

 private:
  explicit Token(std::uint32_t packed) : packed_(packed) {}
  std::uint32_t packed_;
};

// How often each symbol occurs in a stretch of tokens.
struct Histogram {
  std::array<std::uint32_t, kLiteralLengthSymbols> literals{};
  std::array<std::uint32_t, kDistanceSymbols> distances{};

  void add(Token token) {
    ++literals[token.symbol()];
    if (!token.isLiteral()) ++distances[token.distanceSymbol()];
  }
  Histogram minus(const Histogram& earlier) const {
    Histogram difference;
    for (std::size_t i = 0; i < literals.size(); ++i) difference.literals[i] = literals[i] - earlier.literals[i];
    for (std::size_t i = 0; i < distances.size(); ++i) difference.distances[i] = distances[i] - earlier.distances[i];
    return difference;
  }
  bool onlyLiterals() const {
    return std::all_of(distances.begin(), distances.end(), [](std::uint32_t count) { return count == 0; });
  }
};

// A dynamic block's code lengths, written as runs: symbol 16 repeats the last
// length 3-6 times, 17 writes 3-10 zeros, 18 writes 11-138.
struct LengthRun {
  int symbol;
  int extraBits;
  int extra;
};

struct DynamicCodes {
  std::array<int, kLiteralLengthSymbols> literalLengths{};
  std::array<int, kDistanceSymbols> distanceLengths{};
  int literalCount = 257;
  int distanceCount = 1;
  std::vector<LengthRun> runs;
  std::array<int, kCodeLengthSymbols> runLengths{};
  int runLengthCount = 4;

  explicit DynamicCodes(const Histogram& histogram) {
    std::array<std::uint32_t, kLiteralLengthSymbols> literals = histogram.literals;
    literals[kEndOfBlock] = 1;
    huffmanLengths(literals.data(), kLiteralLengthSymbols, kMaxCodeBits, literalLengths.data());
    huffmanLengths(histogram.distances.data(), kDistanceSymbols, kMaxCodeBits, distanceLengths.data());
    // A block without matches still lists one distance code.
    if (histogram.onlyLiterals()) distanceLengths[0] = 1;
    literalCount = kLiteralLengthSymbols;
    while (literalCount > 257 && literalLengths[static_cast<std::size_t>(literalCount) - 1] == 0) --literalCount;
    distanceCount = kDistanceSymbols;
    while (distanceCount > 1 && distanceLengths[static_cast<std::size_t>(distanceCount) - 1] == 0) --distanceCount;
    makeRuns();
  }

  // The block's header and symbols in bits, less the extra bits of its
  // matches, which cost the same in any block.
  std::uint64_t bits(const Histogram& histogram) const {
    std::uint64_t total = 3 + 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(runLengthCount);
    for (const LengthRun& run : runs) {
      total += static_cast<std::uint64_t>(runLengths[static_cast<std::size_t>(run.symbol)] + run.extraBits);
    }
    for (std::size_t i = 0; i < histogram.literals.size(); ++i) {
      total += std::uint64_t{histogram.literals[i]} * static_cast<std::uint64_t>(literalLengths[i]);
    }
    total += static_cast<std::uint64_t>(literalLengths[kEndOfBlock]);
    for (std::size_t i = 0; i < histogram.distances.size(); ++i) {
      total += std::uint64_t{histogram.distances[i]} * static_cast<std::uint64_t>(distanceLengths[i]);
    }
    return total;
  }

 private:
  void makeRuns() {
    std::vector<int> all(literalLengths.begin(), literalLengths.begin() + literalCount);
    all.insert(all.end(), distanceLengths.begin(), distanceLengths.begin() + distanceCount);
    for (std::size_t i = 0; i < all.size();) {
      const int length = all[i];
      std::size_t same = 1;
      while (i + same < all.size() && all[i + same] == length) ++same;
      i += same;
      if (length == 0) {
        for (; same >= 11; same -= std::min<std::size_t>(same, 138)) {
          runs.push_back({18, 7, static_cast<int>(std::min<std::size_t>(same, 138) - 11)});
        }
        if (same >= 3) {
          runs.push_back({17, 3, static_cast<int>(same - 3)});
          same = 0;
        }
      } else {
        runs.push_back({length, 0, 0});
        for (--same; same >= 3; same -= std::min<std::size_t>(same, 6)) {
          runs.push_back({16, 2, static_cast<int>(std::min<std::size_t>(same, 6) - 3)});
        }
      }
      for (; same > 0; --same) runs.push_back({length, 0, 0});
    }
    std::array<std::uint32_t, kCodeLengthSymbols> counts{};
    for (const LengthRun& run : runs) ++counts[static_cast<std::size_t>(run.symbol)];
    // Inflaters refuse a code-length code of one lone code: give it a partner.
    if (std::count(counts.begin(), counts.end(), 0u) == kCodeLengthSymbols - 1) counts[counts[0] == 0 ? 0 : 1] = 1;
    huffmanLengths(counts.data(), kCodeLengthSymbols, kMaxCodeLengthBits, runLengths.data());
    runLengthCount = kCodeLengthSymbols;
    while (runLengthCount > 4 &&
           runLengths[static_cast<std::size_t>(kCodeLengthOrder[static_cast<std::size_t>(runLengthCount) - 1])] == 0) {
      --runLengthCount;
    }
  }
};

std::uint64_t fixedBits(const Histogram& histogram) {
  const BlockCodeLengths& fixed = fixedCodeLengths();
  std::uint64_t total = 3 + static_cast<std::uint64_t>(fixed.literals[kEndOfBlock]);
  for (std::size_t i = 0; i < histogram.literals.size(); ++i) {
    total += std::uint64_t{histogram.literals[i]} * static_cast<std::uint64_t>(fixed.literals[i]);
  }
  for (std::uint32_t count : histogram.distances) total += 5 * std::uint64_t{count};
  return total;
}

// Histograms of the tokens before every kStep-th one, so any stretch between
// two steps is counted with one subtraction. Blocks end on steps.
class StepHistograms {
 public:
  static constexpr std::size_t kStep = 1024;

  explicit StepHistograms(const std::vector<Token>& tokens) : tokens_(tokens.size()) {
    Histogram running;
    before_.push_back(running);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      running.add(tokens[i]);
      if ((i + 1) % kStep == 0 || i + 1 == tokens.size()) before_.push_back(running);
    }
  }
  std::size_t steps() const { return before_.size() - 1; }
  std::size_t token(std::size_t step) const { return std::min(step * kStep, tokens_); }
  Histogram between(std::size_t from, std::size_t to) const { return before_[to].minus(before_[from]); }
  std::uint64_t cost(std::size_t from, std::size_t to) const {
    const Histogram histogram = between(from, to);
    return DynamicCodes(histogram).bits(histogram);
  }

 private:
  std::size_t tokens_;
  std::vector<Histogram> before_;
};

// Splits [from, to) where that saves bits, then each side likewise. The best
// split is searched coarse to fine, as the cost of a side changes slowly with
// where it ends.
void chooseEnds(const StepHistograms& steps, std::size_t from, std::size_t to, std::vector<std::size_t>& ends) {
  constexpr std::size_t kProbes = 16;
  constexpr std::uint64_t kLeastSaving = 64;  // bits; less is not worth another block
  const std::uint64_t whole = steps.cost(from, to);
  std::size_t best = 0;
  std::uint64_t bestCost = whole;
  std::size_t low = from + 1;
  std::size_t high = to - 1;
  while (low <= high && to - from >= 2) {
    const std::size_t stride = std::max<std::size_t>(1, (high - low) / kProbes);
    for (std::size_t split = low; split <= high; split += stride) {
      const std::uint64_t cost = steps.cost(from, split) + steps.cost(split, to);
      if (cost < bestCost) {
        bestCost = cost;
        best = split;
      }
    }
    if (stride == 1 || best == 0) break;
    low = std::max(from + 1, best - std::min(best, stride));
    high = std::min(to - 1, best + stride);
  }
  if (best == 0 || bestCost + kLeastSaving > whole) {
    ends.push_back(to);
    return;
  }
  chooseEnds(steps, from, best, ends);
  chooseEnds(steps, best, to, ends);
}

// Writes bits from the low end of each byte up, into a buffer of fixed room;
// full() tells that the room ran out and nothing more was kept.
class BitWriter {
 public:
  explicit BitWriter(ByteBuffer& out) : out_(out) {}

  void put(std::uint32_t bits, int count) {
    window_ |= std::uint64_t{bits} << held_;
    held_ += count;
    while (held_ >= 8) {
      putByte(static_cast<unsigned char>(window_));
      window_ >>= 8;
      held_ -= 8;
    }
  }
  void alignToByte() {
    if (held_ > 0) put(0, 8 - held_);
  }
  void putBytes(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) putByte(bytes[i]);
  }
  void finish() { alignToByte(); }
  std::uint64_t position() const { return 8 * std::uint64_t{out_.size()} + static_cast<std::uint64_t>(held_); }
  bool full() const { return full_; }

 private:
  void putByte(unsigned char byte) {
    if (!out_.tryAppend(static_cast<char>(byte))) full_ = true;
  }

  ByteBuffer& out_;
  std::uint64_t window_ = 0;
  int held_ = 0;
  bool full_ = false;
};

// The codes come from every length of the code: the fixed code's 288 and 32
// lengths include symbols that never occur, and they shift the codes after them.
void writeTokens(BitWriter& out, const Token* tokens, std::size_t count, const int* literalLengths, int literalCount,
                 const int* distanceLengths, int distanceCount) {
  std::array<std::uint16_t, 288> literalCodes{};
  std::array<std::uint16_t, 32> distanceCodes{};
  canonicalCodes(literalLengths, literalCount, literalCodes.data());
  canonicalCodes(distanceLengths, distanceCount, distanceCodes.data());
  for (std::size_t i = 0; i < count; ++i) {
    const Token token = tokens[i];
    out.put(literalCodes[token.symbol()], literalLengths[token.symbol()]);
    if (token.isLiteral()) continue;
    out.put(token.lengthExtra(), lengthExtraBits(static_cast<int>(token.symbol())));
    out.put(distanceCodes[token.distanceSymbol()], distanceLengths[token.distanceSymbol()]);
    out.put(token.distanceExtra(), distanceExtraBits(static_cast<int>(token.distanceSymbol())));
  }
  out.put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

void writeDynamicBlock(BitWriter& out, const DynamicCodes& codes, const Token* tokens, std::size_t count) {
  out.put(2, 2);
  out.put(static_cast<std::uint32_t>(codes.literalCount - 257), 5);
  out.put(static_cast<std::uint32_t>(codes.distanceCount - 1), 5);
  out.put(static_cast<std::uint32_t>(codes.runLengthCount - 4), 4);
  for (int i = 0; i < codes.runLengthCount; ++i) {
    out.put(static_cast<std::uint32_t>(
                codes.runLengths[static_cast<std::size_t>(kCodeLengthOrder[static_cast<std::size_t>(i)])]),
            3);
  }
  std::array<std::uint16_t, kCodeLengthSymbols> runCodes{};
  canonicalCodes(codes.runLengths.data(), kCodeLengthSymbols, runCodes.data());
  for (const LengthRun& run : codes.runs) {
    out.put(runCodes[static_cast<std::size_t>(run.symbol)], codes.runLengths[static_cast<std::size_t>(run.symbol)]);
    out.put(static_cast<std::uint32_t>(run.extra), run.extraBits);
  }
  writeTokens(out, tokens, count, codes.literalLengths.data(), kLiteralLengthSymbols, codes.distanceLengths.data(),
              kDistanceSymbols);
}

// Literals only, as stored blocks of at most 65535 bytes; `final` marks the last.
void writeStoredBlocks(BitWriter& out, const Token* tokens, std::size_t count, bool final,
                       std::uint64_t& finalBlockBit) {
  std::array<unsigned char, kMaxStoredBlock> bytes;
  for (std::size_t done = 0; done < count;) {
    const std::size_t length = std::min(count - done, kMaxStoredBlock);
    const bool last = final && done + length == count;
    if (last) finalBlockBit = out.position();
    out.put(last ? 1 : 0, 1);
    out.put(0, 2);
    out.alignToByte();
    out.put(static_cast<std::uint32_t>(length), 16);
    out.put(static_cast<std::uint32_t>(~length & 0xffff), 16);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(tokens[done + i].symbol());
    out.putBytes(bytes.data(), length);
    done += length;
  }
}

std::uint64_t storedBits(std::size_t bytes) {
  const std::size_t blocks = (bytes + kMaxStoredBlock - 1) / kMaxStoredBlock;
  return 8 * static_cast<std::uint64_t>(bytes) + static_cast<std::uint64_t>(blocks) * (3 + 7 + 32);
}

// Writes one block of tokens in whichever of the three kinds takes fewest bits.
void writeBlock(BitWriter& out, const Histogram& histogram, const Token* tokens, std::size_t count, bool final,
                std::uint64_t& finalBlockBit) {
  const DynamicCodes dynamic(histogram);
  const std::uint64_t dynamicBits = dynamic.bits(histogram);
  const std::uint64_t fixed = fixedBits(histogram);
  if (histogram.onlyLiterals() && storedBits(count) < std::min(dynamicBits, fixed)) {
    writeStoredBlocks(out, tokens, count, final, finalBlockBit);
    return;
  }
  if (final) finalBlockBit = out.position();
  out.put(final ? 1 : 0, 1);
  if (dynamicBits <= fixed) {
    writeDynamicBlock(out, dynamic, tokens, count);
    return;
  }
  out.put(1, 2);
  const BlockCodeLengths& lengths = fixedCodeLengths();
  writeTokens(out, tokens, count, lengths.literals.data(), lengths.literalCount, lengths.distances.data(),
              lengths.distanceCount);
}

// Writes tokens in blocks chosen by their exact cost.
class BlockWriter {
 public:
  explicit BlockWriter(ByteBuffer& out) : out_(out) {}

  // Writes the tokens in one block or more; `final` marks the stream's last.
  void write(const std::vector<Token>& tokens, bool final) {
    if (tokens.empty()) {
      // Only the end of the stream is left: an empty block of the fixed codes says so.
      finalBlockBit_ = out_.position();
      out_.put(final ? 1 : 0, 1);
      out_.put(1, 2);
      out_.put(0, fixedCodeLengths().literals[kEndOfBlock]);
      return;
    }
    const StepHistograms steps(tokens);
    std::vector<std::size_t> ends;
    chooseEnds(steps, 0, steps.steps(), ends);
    std::size_t from = 0;
    for (std::size_t end : ends) {
      const std::size_t first = steps.token(from);
      writeBlock(out_, steps.between(from, end), tokens.data() + first, steps.token(end) - first,
                 final && end == ends.back(), finalBlockBit_);
      from = end;
    }
  }

  // Where the stream ends; then pads its last byte.
  DeflateStreamEnd finish() {
    const DeflateStreamEnd end{.finalBlockBit = finalBlockBit_, .endBit = out_.position()};
    out_.finish();
    return end;
  }
  bool full() const { return out_.full(); }

 private:
  BitWriter out_;
  std::uint64_t finalBlockBit_ = 0;
};

// Reads every block's literals and matches in order, and hands them to the
// writer a window at a time, so memory stays the same for any size of stream.
// Blocks do not reach across windows, which costs next to nothing: a window
// holds millions of tokens.
class TokenReader {
 public:
  explicit TokenReader(BlockWriter& writer) : writer_(writer) { tokens_.reserve(kWindow + kWindow / 4); }

  void finish() { writer_.write(tokens_, true); }

  bool stored(BitReader& in, std::uint32_t length) {
    makeRoom();
    std::array<unsigned char, kMaxStoredBlock> bytes;
    in.readBytes(bytes.data(), length);
    for (std::uint32_t i = 0; i < length; ++i) tokens_.push_back(Token::literal(bytes[i]));
    return !in.overrun();
  }

  // A length symbol with its extra bits, then a distance with its own, take at
  // most 48 bits: one refill serves a whole match.
  bool coded(BitReader& in, const BlockCodeLengths& lengths) {
    makeRoom();
    literals_.build(lengths.literals.data(), lengths.literalCount);
    distances_.build(lengths.distances.data(), lengths.distanceCount);
    // Past the end the reader yields zeros, which may well decode: stop there.
    while (!in.overrun()) {
      in.refill();
      const int symbol = literals_.decode(in);
      if (symbol < 0) return false;
      if (symbol < kEndOfBlock) {
        tokens_.push_back(Token::literal(static_cast<unsigned>(symbol)));
        continue;
      }
      if (symbol == kEndOfBlock) return !in.overrun();
      const int lengthExtraBits = deflate_format::lengthExtraBits(symbol);
      if (lengthExtraBits < 0) return false;
      const std::uint32_t lengthExtra = in.peek(static_cast<unsigned>(lengthExtraBits));
      in.skip(static_cast<unsigned>(lengthExtraBits));
      const int distance = distances_.decode(in);
      const int distanceExtraBits = deflate_format::distanceExtraBits(distance);
      if (distanceExtraBits < 0) return false;
      const std::uint32_t distanceExtra = in.peek(static_cast<unsigned>(distanceExtraBits));
      in.skip(static_cast<unsigned>(distanceExtraBits));
      tokens_.push_back(
          Token::match(static_cast<unsigned>(symbol), lengthExtra, static_cast<unsigned>(distance), distanceExtra));
    }
    return false;
  }

 private:
  // Before a block: the blocks read so far go out while another follows, so
  // the final block is always written last.
  void makeRoom() {
    if (tokens_.size() < kWindow) return;
    writer_.write(tokens_, false);
    tokens_.clear();
  }

  static constexpr std::size_t kWindow = std::size_t{1} << 21;
  BlockWriter& writer_;
  std::vector<Token> tokens_;
  SymbolTable literals_;
  SymbolTable distances_;
};

}  // namespace

std::optional<ReblockedStream> reblockDeflate(std::string_view stream) {
  if (stream.size() < 2) return std::nullopt;
  ReblockedStream result{.bytes = ByteBuffer::ofCapacity(stream.size() - 1), .end = {}};
  BlockWriter writer(result.bytes);
  TokenReader reader(writer);
  if (!walkBlocks(stream, reader)) return std::nullopt;
  reader.finish();
  result.end = writer.finish();
  if (writer.full()) return std::nullopt;
  return result;
}
