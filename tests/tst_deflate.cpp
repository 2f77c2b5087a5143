// Deflating in parts side by side, joining the parts into one stream, and
// choosing a stream's blocks anew.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "DeflateJoin.h"
#include "DeflateReblock.h"
#include "DeflateStreamEnd.h"
#include "DeflateUnits.h"
#include "HuffmanCode.h"
#include "deflate/Deflate.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/ZlibInflate.h"

namespace {

// Text lines with numbers in them: deflate shrinks it to a fifth or so.
std::string text(std::size_t size, unsigned seed) {
  std::mt19937 dice(seed);
  std::string out;
  while (out.size() < size) {
    out += "textures/base_wall/metal" + std::to_string(dice() % 97) + " " + std::to_string(dice() % 4096) + "\n";
  }
  out.resize(size);
  return out;
}

// Records of eleven 32-bit numbers, mostly on a grid and now and then random:
// deflate shrinks it to about half, in blocks whose best ends are hard to guess.
std::string records(std::size_t size, unsigned seed) {
  std::mt19937 dice(seed);
  std::string out;
  while (out.size() < size) {
    const bool random = dice() % 100 < 6;
    for (int field = 0; field < 11; ++field) {
      const std::uint32_t value = random ? dice() : dice() % 1024 * 8;
      out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  }
  out.resize(size);
  return out;
}

// Letters drawn at random from the first sixteen: mostly literals, a token a byte.
std::string letters(std::size_t size, unsigned seed) {
  std::mt19937 dice(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>('a' + dice() % 16);
  return out;
}

// Bytes from 144 up, whose codes in the fixed code are nine bits long.
std::string highBytes(std::size_t size, unsigned seed) {
  std::mt19937 dice(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(144 + dice() % 112);
  return out;
}

std::string noise(std::size_t size, unsigned seed) {
  std::mt19937 dice(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(dice());
  return out;
}

// A stored block that is not the last, of at most 65535 bytes.
std::string storedBlock(const std::string& bytes) {
  const auto length = static_cast<unsigned>(bytes.size());
  return std::string{'\0', static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(~length),
                     static_cast<char>(~length >> 8)} +
         bytes;
}

std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

using Input = std::function<std::string()>;

// The effort with the data cut into units of an even share.
DeflateEffort inUnits(DeflateEffort effort, std::size_t size, std::size_t units) {
  effort.unitBytes = (size + units - 1) / units;
  return effort;
}

// The packer hands deflate the file's buffer: the same bytes in one of their own.
std::optional<DeflatedStream> deflateBytes(std::string_view data, DeflateEffort effort) {
  ByteBuffer input = ByteBuffer::copyOf(data);
  return deflateWhole(input, effort);
}

std::optional<DeflatedStream> deflateBytesOn(std::size_t threads, std::string_view data, DeflateEffort effort,
                                             const WorkWatch& watch = {}) {
  ByteBuffer input = ByteBuffer::copyOf(data);
  return deflateInUnits(input, effort, threads, watch);
}

}  // namespace

// Whole inputs are megabytes: their comparisons sit in doubled parentheses, so
// that a failed check says they differ without printing them.
TEST_CASE("units deflated side by side join into one stream") {
  struct Case {
    const char* name;
    Input input;
    std::size_t units;
    int level;
    bool reblock;
  };
  const Case cases[] = {
      {"two units, fastest", [] { return text(3 << 20, 1); }, 2, 1, false},
      {"three units, normal", [] { return text(3 << 20, 2); }, 3, 7, false},
      {"many small units, smallest", [] { return text(1 << 20, 3); }, 7, 12, false},
      {"two units, re-blocked", [] { return records(2 << 20, 18); }, 2, 10, true},
      // Stretches of noise come out as stored blocks, which end on a byte.
      {"noise between text", [] { return text(1 << 20, 4) + noise(300000, 5) + text(1 << 20, 6) + noise(1000, 7); }, 4,
       1, false},
      // The second unit opens with stored blocks while the first ends inside a
      // byte: stored blocks must still start on a byte of the joined stream.
      {"stored blocks after a unit that ends inside a byte",
       [] { return text(600003, 25) + noise(200000, 26) + text(400000, 27); }, 2, 11, false},
      // A unit that does not shrink is stored; the others are deflated.
      {"a unit that does not shrink", [] { return noise(1 << 20, 8) + text(3 << 20, 9); }, 4, 6, true},
  };
  forEachCase(cases, [](const Case& test) {
    const std::string data = test.input();
    const DeflateEffort effort = inUnits({.level = test.level, .reblock = test.reblock}, data.size(), test.units);
    const std::optional<DeflatedStream> deflated = deflateBytes(data, effort);
    REQUIRE(deflated);
    CHECK_LT(deflated->bytes.size(), data.size());
    CHECK(deflated->seams.size() == deflateUnitsOf(data.size(), effort).size() - 1);
    const std::optional<std::string> inflated = inflateWithZlib(deflated->bytes.view(), data.size());
    REQUIRE_MESSAGE(inflated, "zlib does not read one whole stream");
    CHECK((*inflated == data));
    // The read-back inflates the parts side by side, from the seams, to the same bytes.
    ByteBuffer out;
    CHECK(inflatedCrc(deflated->bytes.view(), data.size(), out, deflated->seams) == crc32Of(data));
    CHECK((out.view() == data));
    // Splitting costs little: within a fiftieth of what one stream takes, for units this small.
    const std::optional<DeflatedStream> whole = deflateBytes(data, {.level = test.level, .reblock = test.reblock});
    REQUIRE(whole);
    CHECK_LE(deflated->bytes.size(), whole->bytes.size() + whole->bytes.size() / 50);
  });
}

// Of several units the first is an eighth as long, so it is done early; the
// others are as long as the effort says, and the last takes what is left.
TEST_CASE("units are laid out from the input alone") {
  const auto lengths = [](std::size_t size, std::size_t unitBytes) {
    std::vector<std::size_t> all;
    for (const DeflateUnit& unit : deflateUnitsOf(size, {.unitBytes = unitBytes})) all.push_back(unit.length);
    return all;
  };
  CHECK(lengths(1000, 4000) == std::vector<std::size_t>{1000});
  CHECK(lengths(7000, 4000) == std::vector<std::size_t>{4000, 3000});
  CHECK(lengths(10000, 4000) == std::vector<std::size_t>{500, 4000, 4000, 1500});
  CHECK(deflateUnitsOf(10000, {.unitBytes = 4000}).back().last);
}

// The cores only share the units out: any number of them gives the same bytes.
// Between units the work hears a stop, and reports how far it is.
TEST_CASE("units give the same bytes on any number of cores and stop between them") {
  const std::string data = text(3 << 20, 34) + noise(1 << 19, 35) + text(2 << 20, 36);
  const DeflateEffort quick = inUnits({.level = 1}, data.size(), 11);
  const DeflateEffort slow = inUnits({.level = 8, .reblock = true}, data.size(), 11);
  for (const DeflateEffort& effort : {quick, slow}) {
    const std::optional<DeflatedStream> one = deflateBytesOn(1, data, effort);
    REQUIRE(one);
    for (const std::size_t threads : {2, 3}) {
      std::vector<std::uint64_t> reports;
      const WorkWatch watch{{}, [&](std::uint64_t done, std::uint64_t total) {
                              CHECK(total == data.size());
                              reports.push_back(done);
                            }};
      const std::optional<DeflatedStream> many = deflateBytesOn(threads, data, effort, watch);
      REQUIRE(many);
      CHECK((many->bytes.view() == one->bytes.view()));
      CHECK(std::is_sorted(reports.begin(), reports.end()));
      CHECK(reports.back() == data.size());
    }
  }
  // Asked at the first report, the work ends there. Slow units, so that a
  // busy machine cannot finish them all between two looks at the work.
  for (const std::size_t threads : {1, 2}) {
    std::stop_source stop;
    std::uint64_t askedAt = 0;
    const WorkWatch watch{stop.get_token(), [&](std::uint64_t done, std::uint64_t) {
                            CHECK_FALSE(stop.stop_requested());
                            askedAt = done;
                            stop.request_stop();
                          }};
    CHECK_THROWS_AS(deflateBytesOn(threads, data, slow, watch), WorkStopped);
    CHECK(askedAt < data.size());
  }
}

// A stop does not wait for the unit being deflated: it runs to its end on the
// caller's buffer, which it takes along, and is dropped.
TEST_CASE("a stop lets the caller go while a unit runs") {
  ByteBuffer data = ByteBuffer::copyOf(records(16 << 20, 37));
  std::stop_source stop;
  const WorkWatch watch{stop.get_token(), [&](std::uint64_t, std::uint64_t) { stop.request_stop(); }};
  CHECK_THROWS_AS(deflateInUnits(data, {.level = 12, .reblock = true}, 1, watch), WorkStopped);
  CHECK(data.size() == 0);
  data = ByteBuffer::copyOf(records(1 << 20, 38));  // the caller's to use again
}

TEST_CASE("seams that do not fit are refused") {
  struct Case {
    const char* name;
    std::size_t parts;
    std::size_t seam;
    std::int64_t compressedShift;
    std::int64_t inflatedShift;
    bool fits;
  };
  const Case cases[] = {
      {"as written", 3, 0, 0, 0, true},
      {"a byte early in the stream", 3, 1, -1, 0, false},
      {"a byte late in the stream", 3, 0, 1, 0, false},
      {"a byte early in the output", 3, 1, 0, -1, false},
      {"past the next seam", 3, 0, 0, 1 << 20, false},
      // One stream cut in the middle: its second half reaches back into the first.
      {"no seam there", 1, 0, 0, 0, false},
  };
  forEachCase(cases, [](const Case& test) {
    const std::string data = text(1 << 20, 28);
    const std::optional<DeflatedStream> deflated = deflateBytes(data, inUnits({.level = 1}, data.size(), test.parts));
    REQUIRE(deflated);
    std::vector<DeflateSeam> seams = deflated->seams;
    if (seams.empty())
      seams.push_back({.compressedOffset = deflated->bytes.size() / 2, .inflatedOffset = data.size() / 2});
    DeflateSeam& moved = seams[test.seam];
    moved.compressedOffset =
        static_cast<std::size_t>(static_cast<std::int64_t>(moved.compressedOffset) + test.compressedShift);
    moved.inflatedOffset =
        static_cast<std::size_t>(static_cast<std::int64_t>(moved.inflatedOffset) + test.inflatedShift);
    ByteBuffer out;
    const std::optional<std::uint32_t> crc = inflatedCrc(deflated->bytes.view(), data.size(), out, seams);
    REQUIRE(crc.has_value() == test.fits);
    if (test.fits) CHECK(*crc == crc32Of(data));
  });
}

// Two whole streams one after the other: an inflater stops at the end of the
// first, so a seam between them must not make both count.
TEST_CASE("a part that ends the stream before its seam is refused") {
  const std::string first = text(300000, 29);
  const std::string second = text(300000, 30);
  const std::optional<DeflatedStream> a = deflateBytes(first, {.level = 1});
  const std::optional<DeflatedStream> b = deflateBytes(second, {.level = 1});
  REQUIRE((a && b));
  const std::string stream = std::string(a->bytes.view()) + std::string(b->bytes.view());
  const DeflateSeam seam{.compressedOffset = a->bytes.size(), .inflatedOffset = first.size()};
  ByteBuffer out;
  CHECK_FALSE(inflatedCrc(stream, first.size() + second.size(), out, std::span(&seam, 1)));
}

TEST_CASE("input that cannot shrink is left alone") {
  const std::string data = noise(3 << 20, 10);
  CHECK_FALSE(deflateBytes(data, inUnits({.level = 1}, data.size(), 3)));
  CHECK_FALSE(deflateBytes(data, {.level = 12}));
}

TEST_CASE("a stream's end is found to the bit") {
  struct Case {
    const char* name;
    Input input;
    int level;
  };
  const Case cases[] = {
      {"fixed codes",
       [] {
         std::string pairs;
         for (int pair = 0; pair < 100; ++pair) pairs += "ab";
         return pairs;
       },
       1},
      {"dynamic codes", [] { return text(200000, 11); }, 12},
      {"noise between text", [] { return text(100000, 13) + noise(100000, 14) + text(1000, 15); }, 6},
  };
  forEachCase(cases, [](const Case& test) {
    // A stream deflated alone, then the same stream with another after it, so
    // the walk must stop at the end of the first.
    const std::optional<DeflatedStream> deflated = deflateBytes(test.input(), {.level = test.level});
    REQUIRE(deflated);
    const std::string stream(deflated->bytes.view());
    const std::optional<DeflateStreamEnd> end = findDeflateStreamEnd(stream + stream);
    REQUIRE(end);
    CHECK_GT(end->endBit, 8 * (stream.size() - 1));
    CHECK_LE(end->endBit, 8 * stream.size());
    CHECK_LT(end->finalBlockBit, end->endBit);
    const int finalBit = static_cast<unsigned char>(stream[end->finalBlockBit / 8]) >> (end->finalBlockBit % 8) & 1;
    CHECK(finalBit == 1);
  });
}

TEST_CASE("stored blocks are stepped over") {
  // Two stored blocks that are not the last, then a stream of codes.
  const std::string first = noise(1000, 16);
  const std::string tail = text(50000, 17);
  const std::optional<DeflatedStream> coded = deflateBytes(tail, {.level = 6});
  REQUIRE(coded);
  const std::string stream = storedBlock(first) + storedBlock("abc") + std::string(coded->bytes.view());
  CHECK((inflateWithZlib(stream, 1003 + tail.size()) == first + "abc" + tail));

  const std::optional<DeflateStreamEnd> end = findDeflateStreamEnd(stream);
  const std::optional<DeflateStreamEnd> codedEnd = findDeflateStreamEnd(coded->bytes.view());
  REQUIRE((end && codedEnd));
  const std::uint64_t storedBits = 8 * (5 + 1000 + 5 + 3);
  CHECK(end->endBit == storedBits + codedEnd->endBit);
  CHECK(end->finalBlockBit == storedBits + codedEnd->finalBlockBit);
}

TEST_CASE("re-blocking keeps every byte and saves some") {
  struct Case {
    const char* name;
    Input storedFirst;
    Input input;
    int level;
  };
  const Input nothing = [] { return std::string(); };
  const Case cases[] = {
      {"records, smallest", nothing, [] { return records(1 << 20, 19); }, 12},
      // More tokens than one window holds.
      {"letters, fastest", nothing, [] { return letters(3 << 20, 20); }, 1},
      // The tail ends up in a block of its own, in the fixed code.
      {"text, then a few high bytes", nothing, [] { return text(160000, 1) + highBytes(80, 2); }, 12},
      // Noise in stored blocks stays stored, in blocks of 65535 bytes at most.
      {"stored noise, then records", [] { return noise(80000, 21); }, [] { return records(1 << 20, 22); }, 12},
  };
  forEachCase(cases, [](const Case& test) {
    const std::string storedFirst = test.storedFirst();
    const std::string input = test.input();
    const std::optional<DeflatedStream> deflated = deflateBytes(input, {.level = test.level});
    REQUIRE(deflated);
    std::string stream;
    for (std::size_t at = 0; at < storedFirst.size(); at += 40000) stream += storedBlock(storedFirst.substr(at, 40000));
    stream += deflated->bytes.view();
    const std::string data = storedFirst + input;

    const std::optional<ReblockedStream> reblocked = reblockDeflate(stream);
    REQUIRE(reblocked);
    CHECK_LT(reblocked->bytes.size(), stream.size());
    CHECK((inflateWithZlib(reblocked->bytes.view(), data.size()) == data));
    const std::optional<DeflateStreamEnd> walked = findDeflateStreamEnd(reblocked->bytes.view());
    REQUIRE(walked);
    CHECK(reblocked->end.endBit == walked->endBit);
    CHECK(reblocked->end.finalBlockBit == walked->finalBlockBit);
  });
}

TEST_CASE("Huffman codes are complete and short enough") {
  // Fibonacci frequencies make Huffman's code 24 bits deep.
  std::vector<std::uint32_t> fibonacci{1, 1};
  while (fibonacci.size() < 25) fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
  struct Case {
    const char* name;
    std::vector<std::uint32_t> frequencies;
    int maxBits;
  };
  const Case cases[] = {
      {"lone symbol", {0, 7, 0}, 15},
      {"two symbols", {3, 0, 9}, 15},
      {"even", std::vector<std::uint32_t>(19, 4), 7},
      {"skewed past 15 bits", fibonacci, 15},
      {"skewed past 7 bits", {fibonacci.begin(), fibonacci.begin() + 19}, 7},
  };
  forEachCase(cases, [](const Case& test) {
    const std::vector<std::uint32_t>& frequencies = test.frequencies;
    std::vector<int> lengths(frequencies.size());
    huffmanLengths(frequencies.data(), static_cast<int>(frequencies.size()), test.maxBits, lengths.data());
    double kraft = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
      CAPTURE(i);
      const int length = lengths[i];
      CHECK((length == 0) == (frequencies[i] == 0));
      CHECK_LE(length, test.maxBits);
      if (length > 0) kraft += std::ldexp(1.0, -length);
      // A more frequent symbol never has the longer code.
      for (std::size_t j = 0; j < frequencies.size(); ++j) {
        if (frequencies[j] > frequencies[i] && frequencies[i] > 0) CHECK_LE(lengths[j], length);
      }
    }
    const auto zeros = static_cast<std::size_t>(std::count(frequencies.begin(), frequencies.end(), 0u));
    CHECK(kraft == doctest::Approx(zeros == frequencies.size() - 1 ? 0.5 : 1.0));
  });
}

// Seeded mixtures of every kind of data above, through every path: parts,
// levels, re-blocking, and damaged copies of the streams.
TEST_CASE("random mixtures come back whole") {
  std::mt19937 dice(28);
  for (int round = 0; round < 150; ++round) {
    CAPTURE(round);
    std::string data;
    for (unsigned piece = 0, pieces = 1 + dice() % 4; piece < pieces; ++piece) {
      const std::size_t size = dice() % 60000;
      const unsigned seed = dice();
      switch (dice() % 5) {
        case 0:
          data += text(size, seed);
          break;
        case 1:
          data += records(size, seed);
          break;
        case 2:
          data += letters(size, seed);
          break;
        case 3:
          data += highBytes(size, seed);
          break;
        default:
          data += noise(size, seed);
          break;
      }
    }
    const DeflateEffort effort =
        inUnits({.level = static_cast<int>(1 + dice() % 12), .reblock = dice() % 2 == 1}, data.size(), 1 + dice() % 6);
    const std::optional<DeflatedStream> deflated = deflateBytes(data, effort);
    if (!deflated) continue;
    CHECK((inflateWithZlib(deflated->bytes.view(), data.size()) == data));

    std::string damaged(deflated->bytes.view());
    damaged[dice() % damaged.size()] ^= static_cast<char>(1u << dice() % 8);
    damaged.resize(dice() % damaged.size() + 1);
    // Whatever the damage, the walk ends, and a re-blocked stream reads back as the damaged one does.
    findDeflateStreamEnd(damaged);
    const std::optional<ReblockedStream> reblocked = reblockDeflate(damaged);
    const std::optional<std::string> asDamaged = inflateWithZlib(damaged, 2 * data.size() + 1);
    if (reblocked && asDamaged) CHECK((inflateWithZlib(reblocked->bytes.view(), 2 * data.size() + 1) == asDamaged));
  }
}

TEST_CASE("damaged streams have no end") {
  const std::optional<DeflatedStream> good = deflateBytes(text(200000, 15), {.level = 6});
  // Past the end the reader sees zeros, which this code reads as the letter a, forever.
  const std::optional<DeflatedStream> letterStream = deflateBytes(letters(100000, 24), {.level = 1});
  REQUIRE((good && letterStream));
  const std::string stream(good->bytes.view());
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"nothing", ""},
      {"cut short", stream.substr(0, stream.size() - 40)},
      {"cut short where zeros decode", std::string(letterStream->bytes.view().substr(0, 2000))},
      {"block type 3", "\x07"},
      {"stored length and its complement disagree", std::string("\x01\x05\x00\x00\x00", 5)},
      {"stored block longer than the data", std::string("\x01\x05\x00\xfa\xff"
                                                        "abc",
                                                        8)},
      // A dynamic block whose code-length code gives each of its 19 symbols one bit.
      {"code lengths that make no prefix code", std::string("\x05\xe0\x93\x24\x49\x92\x24\x49\x92\x00\x00\x00", 12)},
      {"never a final block", std::string("\x00\x00\x00\xff\xff", 5)},
      // Dynamic blocks of 'a' and end-of-block whose codes leave part of the code
      // space unused, which inflaters refuse unless the code is one lone bit.
      {"incomplete literal/length code",
       fromHex("05e001040000008020000000000000000000000000180000000000000000000000000000000000000038"
               "04")},
      {"incomplete distance code",
       fromHex("05e101040000008020000000000000000000000000080000000000000000000000000000000000000"
               "0e805")},
      {"incomplete code-length code",
       fromHex("05e001040000000020000000000000000000000000080000000000000000000000000000000000000028"
               "01")},
  };
  forEachCase(cases, [](const Case& test) {
    CHECK_FALSE(findDeflateStreamEnd(test.data));
    CHECK_FALSE(reblockDeflate(test.data));
  });
}
