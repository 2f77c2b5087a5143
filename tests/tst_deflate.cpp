// Deflating in parts side by side, joining the parts into one stream, and
// choosing a stream's blocks anew.
#include <QtTest>
#include <cmath>
#include <random>
#include <string>

#include "DeflateReblock.h"
#include "DeflateStreamEnd.h"
#include "HuffmanCode.h"
#include "deflate/Deflate.h"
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

}  // namespace

class DeflateTest : public QObject {
  Q_OBJECT

 private slots:
  void partsJoinIntoOneStream_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("reblock");
    QTest::newRow("two parts, fastest") << QByteArray::fromStdString(text(3 << 20, 1)) << 2 << 1 << false;
    QTest::newRow("three parts, normal") << QByteArray::fromStdString(text(3 << 20, 2)) << 3 << 7 << false;
    QTest::newRow("many small parts, smallest") << QByteArray::fromStdString(text(1 << 20, 3)) << 7 << 12 << false;
    QTest::newRow("two parts, re-blocked") << QByteArray::fromStdString(records(2 << 20, 18)) << 2 << 10 << true;
    // Stretches of noise come out as stored blocks, which end on a byte.
    QTest::newRow("noise between text") << QByteArray::fromStdString(text(1 << 20, 4) + noise(300000, 5) +
                                                                     text(1 << 20, 6) + noise(1000, 7))
                                        << 4 << 1 << false;
    // The second part opens with stored blocks while the first ends inside a
    // byte: stored blocks must still start on a byte of the joined stream.
    QTest::newRow("stored blocks after a part that ends inside a byte")
        << QByteArray::fromStdString(text(600003, 25) + noise(200000, 26) + text(400000, 27)) << 2 << 11 << false;
    // A part that does not shrink leaves the whole to be deflated at once.
    QTest::newRow("a part that does not shrink")
        << QByteArray::fromStdString(noise(1 << 20, 8) + text(3 << 20, 9)) << 4 << 6 << true;
  }
  void partsJoinIntoOneStream() {
    QFETCH(QByteArray, input);
    QFETCH(int, parts);
    QFETCH(int, level);
    QFETCH(bool, reblock);
    const std::string_view data(input.constData(), static_cast<std::size_t>(input.size()));
    const DeflateEffort effort{.level = level, .reblock = reblock};
    const std::optional<DeflatedStream> deflated = deflateWhole(data, effort, static_cast<std::size_t>(parts));
    QVERIFY(deflated);
    QCOMPARE_LT(deflated->bytes.size(), data.size());
    const std::optional<std::string> inflated = inflateWithZlib(deflated->bytes.view(), data.size());
    QVERIFY2(inflated, "zlib does not read one whole stream");
    QVERIFY(*inflated == data);
    // The read-back inflates the parts side by side, from the seams, to the same bytes.
    ByteBuffer out;
    QCOMPARE(inflatedCrc(deflated->bytes.view(), data.size(), out, deflated->seams), crc32Of(data));
    QVERIFY(out.view() == data);
    // Splitting costs little: within a fiftieth of what one stream takes, for parts this small.
    const std::optional<DeflatedStream> whole = deflateWhole(data, effort, 1);
    QVERIFY(whole);
    QCOMPARE_LE(deflated->bytes.size(), whole->bytes.size() + whole->bytes.size() / 50);
  }

  void seamsThatDoNotFitAreRefused_data() {
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("seam");
    QTest::addColumn<qint64>("compressedShift");
    QTest::addColumn<qint64>("inflatedShift");
    QTest::addColumn<bool>("fits");
    QTest::newRow("as written") << 3 << 0 << qint64{0} << qint64{0} << true;
    QTest::newRow("a byte early in the stream") << 3 << 1 << qint64{-1} << qint64{0} << false;
    QTest::newRow("a byte late in the stream") << 3 << 0 << qint64{1} << qint64{0} << false;
    QTest::newRow("a byte early in the output") << 3 << 1 << qint64{0} << qint64{-1} << false;
    QTest::newRow("past the next seam") << 3 << 0 << qint64{0} << qint64{1 << 20} << false;
    // One stream cut in the middle: its second half reaches back into the first.
    QTest::newRow("no seam there") << 1 << 0 << qint64{0} << qint64{0} << false;
  }
  void seamsThatDoNotFitAreRefused() {
    QFETCH(int, parts);
    QFETCH(int, seam);
    QFETCH(qint64, compressedShift);
    QFETCH(qint64, inflatedShift);
    QFETCH(bool, fits);
    const std::string data = text(1 << 20, 28);
    const std::optional<DeflatedStream> deflated = deflateWhole(data, {.level = 1}, static_cast<std::size_t>(parts));
    QVERIFY(deflated);
    std::vector<DeflateSeam> seams = deflated->seams;
    if (seams.empty())
      seams.push_back({.compressedOffset = deflated->bytes.size() / 2, .inflatedOffset = data.size() / 2});
    DeflateSeam& moved = seams[static_cast<std::size_t>(seam)];
    moved.compressedOffset = static_cast<std::size_t>(static_cast<qint64>(moved.compressedOffset) + compressedShift);
    moved.inflatedOffset = static_cast<std::size_t>(static_cast<qint64>(moved.inflatedOffset) + inflatedShift);
    ByteBuffer out;
    const std::optional<std::uint32_t> crc = inflatedCrc(deflated->bytes.view(), data.size(), out, seams);
    QCOMPARE(crc.has_value(), fits);
    if (fits) QCOMPARE(*crc, crc32Of(data));
  }

  // Two whole streams one after the other: an inflater stops at the end of the
  // first, so a seam between them must not make both count.
  void partEndingTheStreamBeforeItsSeamIsRefused() {
    const std::string first = text(300000, 29);
    const std::string second = text(300000, 30);
    const std::optional<DeflatedStream> a = deflateWhole(first, {.level = 1}, 1);
    const std::optional<DeflatedStream> b = deflateWhole(second, {.level = 1}, 1);
    QVERIFY(a && b);
    const std::string stream = std::string(a->bytes.view()) + std::string(b->bytes.view());
    const DeflateSeam seam{.compressedOffset = a->bytes.size(), .inflatedOffset = first.size()};
    ByteBuffer out;
    QVERIFY(!inflatedCrc(stream, first.size() + second.size(), out, std::span(&seam, 1)));
  }

  void inputThatCannotShrinkIsLeftAlone() {
    const std::string data = noise(3 << 20, 10);
    QVERIFY(!deflateWhole(data, {.level = 1}, 3));
    QVERIFY(!deflateWhole(data, {.level = 12}, 1));
  }

  void streamEndIsFoundToTheBit_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("level");
    QTest::newRow("fixed codes") << QByteArray("ab").repeated(100) << 1;
    QTest::newRow("dynamic codes") << QByteArray::fromStdString(text(200000, 11)) << 12;
    QTest::newRow("noise between text") << QByteArray::fromStdString(text(100000, 13) + noise(100000, 14) +
                                                                     text(1000, 15))
                                        << 6;
  }
  void streamEndIsFoundToTheBit() {
    QFETCH(QByteArray, input);
    QFETCH(int, level);
    // A stream deflated alone, then the same stream with another after it, so
    // the walk must stop at the end of the first.
    const std::optional<DeflatedStream> deflated = deflateWhole(input.toStdString(), {.level = level}, 1);
    QVERIFY(deflated);
    const std::string stream(deflated->bytes.view());
    const std::optional<DeflateStreamEnd> end = findDeflateStreamEnd(stream + stream);
    QVERIFY(end);
    QCOMPARE_GT(end->endBit, 8 * (stream.size() - 1));
    QCOMPARE_LE(end->endBit, 8 * stream.size());
    QCOMPARE_LT(end->finalBlockBit, end->endBit);
    QCOMPARE(static_cast<unsigned char>(stream[end->finalBlockBit / 8]) >> (end->finalBlockBit % 8) & 1, 1);
  }

  void storedBlocksAreSteppedOver() {
    // Two stored blocks that are not the last, then a stream of codes.
    const std::string first = noise(1000, 16);
    const std::string tail = text(50000, 17);
    const std::optional<DeflatedStream> coded = deflateWhole(tail, {.level = 6}, 1);
    QVERIFY(coded);
    const std::string stream = storedBlock(first) + storedBlock("abc") + std::string(coded->bytes.view());
    QCOMPARE(inflateWithZlib(stream, 1003 + tail.size()), first + "abc" + tail);

    const std::optional<DeflateStreamEnd> end = findDeflateStreamEnd(stream);
    const std::optional<DeflateStreamEnd> codedEnd = findDeflateStreamEnd(coded->bytes.view());
    QVERIFY(end && codedEnd);
    const std::uint64_t storedBits = 8 * (5 + 1000 + 5 + 3);
    QCOMPARE(end->endBit, storedBits + codedEnd->endBit);
    QCOMPARE(end->finalBlockBit, storedBits + codedEnd->finalBlockBit);
  }

  void reblockingKeepsEveryByteAndSavesSome_data() {
    QTest::addColumn<QByteArray>("storedFirst");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("level");
    QTest::newRow("records, smallest") << QByteArray() << QByteArray::fromStdString(records(1 << 20, 19)) << 12;
    // More tokens than one window holds.
    QTest::newRow("letters, fastest") << QByteArray() << QByteArray::fromStdString(letters(3 << 20, 20)) << 1;
    // The tail ends up in a block of its own, in the fixed code.
    QTest::newRow("text, then a few high bytes")
        << QByteArray() << QByteArray::fromStdString(text(160000, 1) + highBytes(80, 2)) << 12;
    // Noise in stored blocks stays stored, in blocks of 65535 bytes at most.
    QTest::newRow("stored noise, then records")
        << QByteArray::fromStdString(noise(80000, 21)) << QByteArray::fromStdString(records(1 << 20, 22)) << 12;
  }
  void reblockingKeepsEveryByteAndSavesSome() {
    QFETCH(QByteArray, storedFirst);
    QFETCH(QByteArray, input);
    QFETCH(int, level);
    const std::optional<DeflatedStream> deflated = deflateWhole(input.toStdString(), {.level = level}, 1);
    QVERIFY(deflated);
    std::string stream;
    for (qsizetype at = 0; at < storedFirst.size(); at += 40000) {
      stream += storedBlock(storedFirst.mid(at, 40000).toStdString());
    }
    stream += deflated->bytes.view();
    const std::string data = (storedFirst + input).toStdString();

    const std::optional<ReblockedStream> reblocked = reblockDeflate(stream);
    QVERIFY(reblocked);
    QCOMPARE_LT(reblocked->bytes.size(), stream.size());
    QVERIFY(inflateWithZlib(reblocked->bytes.view(), data.size()) == data);
    const std::optional<DeflateStreamEnd> walked = findDeflateStreamEnd(reblocked->bytes.view());
    QVERIFY(walked);
    QCOMPARE(reblocked->end.endBit, walked->endBit);
    QCOMPARE(reblocked->end.finalBlockBit, walked->finalBlockBit);
  }

  void huffmanCodesAreCompleteAndShortEnough_data() {
    QTest::addColumn<QList<quint32>>("frequencies");
    QTest::addColumn<int>("maxBits");
    QTest::newRow("lone symbol") << QList<quint32>{0, 7, 0} << 15;
    QTest::newRow("two symbols") << QList<quint32>{3, 0, 9} << 15;
    QTest::newRow("even") << QList<quint32>(19, 4) << 7;
    // Fibonacci frequencies make Huffman's code 24 bits deep.
    QList<quint32> fibonacci{1, 1};
    while (fibonacci.size() < 25) fibonacci.append(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    QTest::newRow("skewed past 15 bits") << fibonacci << 15;
    QTest::newRow("skewed past 7 bits") << fibonacci.mid(0, 19) << 7;
  }
  void huffmanCodesAreCompleteAndShortEnough() {
    QFETCH(QList<quint32>, frequencies);
    QFETCH(int, maxBits);
    std::vector<int> lengths(static_cast<std::size_t>(frequencies.size()));
    huffmanLengths(frequencies.constData(), static_cast<int>(frequencies.size()), maxBits, lengths.data());
    double kraft = 0;
    for (qsizetype i = 0; i < frequencies.size(); ++i) {
      const int length = lengths[static_cast<std::size_t>(i)];
      QCOMPARE(length == 0, frequencies[i] == 0);
      QCOMPARE_LE(length, maxBits);
      if (length > 0) kraft += std::ldexp(1.0, -length);
      // A more frequent symbol never has the longer code.
      for (qsizetype j = 0; j < frequencies.size(); ++j) {
        if (frequencies[j] > frequencies[i] && frequencies[i] > 0)
          QCOMPARE_LE(lengths[static_cast<std::size_t>(j)], length);
      }
    }
    const bool lone = std::count(frequencies.begin(), frequencies.end(), 0u) == frequencies.size() - 1;
    QCOMPARE(kraft, lone ? 0.5 : 1.0);
  }

  // Seeded mixtures of every kind of data above, through every path: parts,
  // levels, re-blocking, and damaged copies of the streams.
  void randomMixturesComeBackWhole() {
    std::mt19937 dice(28);
    for (int round = 0; round < 150; ++round) {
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
      const DeflateEffort effort{.level = static_cast<int>(1 + dice() % 12), .reblock = dice() % 2 == 1};
      const std::optional<DeflatedStream> deflated = deflateWhole(data, effort, 1 + dice() % 6);
      if (!deflated) continue;
      QVERIFY2(inflateWithZlib(deflated->bytes.view(), data.size()) == data, qPrintable(QString::number(round)));

      std::string damaged(deflated->bytes.view());
      damaged[dice() % damaged.size()] ^= static_cast<char>(1u << dice() % 8);
      damaged.resize(dice() % damaged.size() + 1);
      // Whatever the damage, the walk ends, and a re-blocked stream reads back as the damaged one does.
      findDeflateStreamEnd(damaged);
      const std::optional<ReblockedStream> reblocked = reblockDeflate(damaged);
      const std::optional<std::string> asDamaged = inflateWithZlib(damaged, 2 * data.size() + 1);
      if (reblocked && asDamaged) QVERIFY(inflateWithZlib(reblocked->bytes.view(), 2 * data.size() + 1) == asDamaged);
    }
  }

  void damagedStreamsHaveNoEnd_data() {
    const std::optional<DeflatedStream> good = deflateWhole(text(200000, 15), {.level = 6}, 1);
    QVERIFY(good);
    const QByteArray stream(good->bytes.view().data(), static_cast<qsizetype>(good->bytes.size()));
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("cut short") << stream.left(stream.size() - 40);
    // Past the end the reader sees zeros, which this code reads as the letter a, forever.
    const std::optional<DeflatedStream> letterStream = deflateWhole(letters(100000, 24), {.level = 1}, 1);
    QVERIFY(letterStream);
    QTest::newRow("cut short where zeros decode") << QByteArray(letterStream->bytes.view().data(), 2000);
    QTest::newRow("block type 3") << QByteArray("\x07", 1);
    QTest::newRow("stored length and its complement disagree") << QByteArray("\x01\x05\x00\x00\x00", 5);
    QTest::newRow("stored block longer than the data") << QByteArray(
        "\x01\x05\x00\xfa\xff"
        "abc",
        8);
    // A dynamic block whose code-length code gives each of its 19 symbols one bit.
    QTest::newRow("code lengths that make no prefix code")
        << QByteArray("\x05\xe0\x93\x24\x49\x92\x24\x49\x92\x00\x00\x00", 12);
    QTest::newRow("never a final block") << QByteArray("\x00\x00\x00\xff\xff", 5);
    // Dynamic blocks of 'a' and end-of-block whose codes leave part of the code
    // space unused, which inflaters refuse unless the code is one lone bit.
    QTest::newRow("incomplete literal/length code") << QByteArray::fromHex(
        "05e001040000008020000000000000000000000000180000000000000000000000000000000000000038"
        "04");
    QTest::newRow("incomplete distance code") << QByteArray::fromHex(
        "05e101040000008020000000000000000000000000080000000000000000000000000000000000000"
        "0e805");
    QTest::newRow("incomplete code-length code") << QByteArray::fromHex(
        "05e001040000000020000000000000000000000000080000000000000000000000000000000000000028"
        "01");
  }
  void damagedStreamsHaveNoEnd() {
    QFETCH(QByteArray, data);
    const std::string_view stream(data.constData(), static_cast<std::size_t>(data.size()));
    QVERIFY(!findDeflateStreamEnd(stream));
    QVERIFY(!reblockDeflate(stream));
  }
};

QTEST_APPLESS_MAIN(DeflateTest)
#include "tst_deflate.moc"
