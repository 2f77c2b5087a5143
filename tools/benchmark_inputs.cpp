/*
 * Writes a fixed set of benchmark inputs into a folder: a large file laid out like a compiled map,
 * a JPEG-shaped screenshot of 512 KiB, and an arena script. LittleEndianFile gathers bytes in a
 * buffer and writes them out about once per megabyte, checking for interruption and write errors
 * each time, so inputs of any size stay cheap in memory. MapLikeWriter splits the requested size
 * into lumps by fixed shares and writes a directory of offsets and lengths. It then calls each
 * lump's writer through a member pointer in table order, all drawing on one seeded Dice, so every
 * run yields identical bytes. The planes lump must come before the nodes and brush sides, which
 * read the plane count it records.
 */
#include "benchmark_inputs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "interruption.h"

namespace {

// Writes little-endian values through a small buffer, so an input of any size
// costs the benchmark itself no memory (its children inherit what it holds).
class LittleEndianFile {
 public:
  explicit LittleEndianFile(const std::filesystem::path& path) : path_(path), out_(path, std::ios::binary) {
    check();
    // The buffer is flushed only after an append, so it can pass 1 MiB by the size of one append.
    // The extra 64 KiB reserved covers that overshoot.
    buffer_.reserve(kFlushBytes + 64 * 1024);
  }

  void byte(std::uint8_t value) {
    buffer_.push_back(static_cast<char>(value));
    flushWhenFull();
  }
  void int32(std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
      // The lowest byte comes first, so 0x01020304 is written as 04 03 02 01.
      buffer_.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> shift));
    }
    flushWhenFull();
  }
  // A float is stored as its raw bit pattern.
  void float32(float value) { int32(std::bit_cast<std::int32_t>(value)); }
  void text(std::string_view value) {
    buffer_.append(value);
    flushWhenFull();
  }
  // A text in a fixed-size record, padded with NULs.
  void name(std::string_view value, std::size_t recordBytes) {
    // A text longer than the record is cut to fit, and a shorter one is padded. "abc" in a 64-byte
    // record becomes 3 bytes and 61 NULs, while a 70-byte name keeps its first 64 bytes with no
    // padding.
    text(value.substr(0, recordBytes));
    buffer_.append(recordBytes - std::min(value.size(), recordBytes), '\0');
  }
  void finish() {
    // The last partial buffer is written, and the stream is checked again after closing so a
    // failed close is reported.
    flush();
    out_.close();
    check();
  }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 20;

  void flushWhenFull() {
    if (buffer_.size() >= kFlushBytes) flush();
  }
  void flush() {
    // Checking for interruption here lets even a very large input be stopped within a megabyte of
    // writing.
    throwIfInterrupted();
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
    check();
  }
  void check() const {
    if (!out_) throw std::runtime_error("could not write " + path_.string() + ": " + std::strerror(errno));
  }

  std::filesystem::path path_;
  std::ofstream out_;
  std::string buffer_;
};

// The same figures on every run, so every run measures the same bytes.
class Dice {
 public:
  // Both ends are included: between(1, 100) yields one of 100 values, taken as the engine output
  // modulo the range width.
  int between(int low, int high) { return low + static_cast<int>(engine_() % static_cast<unsigned>(high - low + 1)); }
  bool chance(int percent) { return between(1, 100) <= percent; }
  float real(float low, float high) {
    // Dividing by the engine's maximum maps each output onto the closed range [low, high].
    return low + (high - low) * static_cast<float>(engine_()) / static_cast<float>(std::mt19937::max());
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(engine_()); }

 private:
  // The fixed seed gives the same sequence of figures on every run.
  std::mt19937 engine_{46};
};

using Vector = std::array<float, 3>;

// A compiled map: a directory of lumps, then the lumps, each an array of
// little-endian records. Brush geometry sits on a grid and faces mostly along
// the axes, which is what makes such a file deflate to about a quarter of its
// size rather than to nothing.
class MapLikeWriter {
 public:
  explicit MapLikeWriter(const std::filesystem::path& path) : out_(path) {}

  void write(std::uint64_t totalBytes);

 private:
  struct Lump {
    double share;  // of the whole file; the last lump takes what is left
    std::size_t recordBytes;
    // The writer receives how many records fit in the lump. Entities and visibility use 1-byte
    // records, so for them the count is a byte count.
    void (MapLikeWriter::*write)(std::size_t records);
  };
  static const std::array<Lump, 17> kLumps;
  // The header is a 4-byte tag and a 4-byte version, then one offset and one length per lump: 8 +
  // 17 × 8 = 144 bytes.
  static constexpr std::size_t kHeaderBytes = 8 + kLumps.size() * 8;
  static constexpr int kTextures = 240;
  static constexpr int kLightmapSide = 128;
  // Each lightmap is 128 × 128 RGB texels, which is 49,152 bytes per record.
  static constexpr std::size_t kLightmapBytes = kLightmapSide * kLightmapSide * 3;

  std::vector<std::uint64_t> lumpLengths(std::uint64_t totalBytes) const;

  // The result is a multiple of 8 from -4096 to 4096.
  float gridPoint() { return static_cast<float>(dice_.between(-512, 512) * 8); }
  Vector unitVector();
  Vector axialOrSlanted(int slantedPercent);
  void vector(const Vector& value) {
    for (float component : value) out_.float32(component);
  }
  // Minima sit within 4 cells of a random cell and maxima 1 to 8 cells above it, in units of 64.
  void bounds() {
    const int low = dice_.between(-64, 60);
    for (int axis = 0; axis < 3; ++axis) out_.int32((low + dice_.between(-4, 4)) * 64);
    for (int axis = 0; axis < 3; ++axis) out_.int32((low + dice_.between(1, 8)) * 64);
  }
  std::string textureName();

  void entities(std::size_t bytes);
  void textures(std::size_t records);
  void planes(std::size_t records);
  void nodes(std::size_t records);
  void leafs(std::size_t records);
  void leafIndexes(std::size_t records);
  void models(std::size_t records);
  void brushes(std::size_t records);
  void brushSides(std::size_t records);
  void vertices(std::size_t records);
  void triangles(std::size_t records);
  void fogs(std::size_t records);
  void surfaces(std::size_t records);
  void lightmaps(std::size_t records);
  void lightGrid(std::size_t records);
  void visibility(std::size_t bytes);

  LittleEndianFile out_;
  Dice dice_;
  // The count starts at 1 so that nodes and brush sides still have a valid range to draw from
  // before planes has set it.
  int planeCount_ = 1;
};

// The table's order is the file's lump order. The shares add up to 0.914, so the visibility lump,
// listed at 0, ends up with about 8.6% of the file plus every byte lost to rounding.
const std::array<MapLikeWriter::Lump, 17> MapLikeWriter::kLumps{{
    {0.010, 1, &MapLikeWriter::entities},
    {0.002, 72, &MapLikeWriter::textures},
    {0.060, 16, &MapLikeWriter::planes},
    {0.060, 36, &MapLikeWriter::nodes},
    {0.070, 48, &MapLikeWriter::leafs},
    {0.020, 4, &MapLikeWriter::leafIndexes},
    {0.020, 4, &MapLikeWriter::leafIndexes},
    {0.001, 40, &MapLikeWriter::models},
    {0.020, 12, &MapLikeWriter::brushes},
    {0.050, 8, &MapLikeWriter::brushSides},
    {0.280, 44, &MapLikeWriter::vertices},
    {0.100, 4, &MapLikeWriter::triangles},
    {0.001, 72, &MapLikeWriter::fogs},
    {0.060, 104, &MapLikeWriter::surfaces},
    {0.120, kLightmapBytes, &MapLikeWriter::lightmaps},
    {0.040, 8, &MapLikeWriter::lightGrid},
    {0.000, 1, &MapLikeWriter::visibility},
}};

std::vector<std::uint64_t> MapLikeWriter::lumpLengths(std::uint64_t totalBytes) const {
  if (totalBytes < kHeaderBytes) throw std::runtime_error("the map is too small to hold its lump directory");
  std::vector<std::uint64_t> lengths;
  std::uint64_t used = kHeaderBytes;
  for (const Lump& lump : kLumps) {
    // Each share is rounded down to whole records. For a 100,000,000-byte map, the vertices'
    // 28,000,000 bytes become 27,999,972, which is 636,363 records of 44 bytes.
    const auto share = static_cast<std::uint64_t>(lump.share * static_cast<double>(totalBytes));
    lengths.push_back(share - share % lump.recordBytes);
    used += lengths.back();
  }
  // The last lump has 1-byte records, so taking the remainder keeps the file exactly totalBytes
  // long.
  lengths.back() += totalBytes - used;
  return lengths;
}

void MapLikeWriter::write(std::uint64_t totalBytes) {
  const std::vector<std::uint64_t> lengths = lumpLengths(totalBytes);
  out_.text("BNCH");
  out_.int32(1);
  std::uint64_t offset = kHeaderBytes;
  for (std::uint64_t length : lengths) {
    // Offsets begin just after the header and advance by each lump's length, so the lumps follow
    // one another with no gaps.
    out_.int32(static_cast<std::int32_t>(offset));
    out_.int32(static_cast<std::int32_t>(length));
    offset += length;
  }
  for (std::size_t index = 0; index < kLumps.size(); ++index) {
    (this->*kLumps[index].write)(lengths[index] / kLumps[index].recordBytes);
  }
  out_.finish();
}

Vector MapLikeWriter::unitVector() {
  const Vector raw{dice_.real(-1, 1), dice_.real(-1, 1), dice_.real(-1, 1)};
  // The length is kept at least 1e-3 so a vector drawn near the origin is never divided by zero.
  const float length = std::max(std::sqrt(raw[0] * raw[0] + raw[1] * raw[1] + raw[2] * raw[2]), 1e-3f);
  return {raw[0] / length, raw[1] / length, raw[2] / length};
}

Vector MapLikeWriter::axialOrSlanted(int slantedPercent) {
  // With the given chance the direction is random. Otherwise it is one axis, pointing plus or
  // minus.
  if (dice_.chance(slantedPercent)) return unitVector();
  Vector axial{0, 0, 0};
  axial[static_cast<std::size_t>(dice_.between(0, 2))] = dice_.chance(50) ? 1.0f : -1.0f;
  return axial;
}

std::string MapLikeWriter::textureName() {
  static constexpr std::array<std::string_view, 8> kSets{"base_wall",   "base_floor", "base_trim", "gothic_block",
                                                         "gothic_trim", "base_light", "liquids",   "sfx"};
  static constexpr std::array<std::string_view, 8> kKinds{"concrete", "metalfloor", "blocks",  "panel",
                                                          "border",   "ceiling",    "pjgrate", "slime"};
  // This gives 8 sets × 8 kinds × 30 numbers, which is 1,920 possible names.
  return "textures/" + std::string(kSets[static_cast<std::size_t>(dice_.between(0, 7))]) + "/" +
         std::string(kKinds[static_cast<std::size_t>(dice_.between(0, 7))]) + std::to_string(dice_.between(1, 30));
}

void MapLikeWriter::entities(std::size_t bytes) {
  static constexpr std::array<std::string_view, 5> kClasses{"light", "spawn_point", "item_armor", "item_health",
                                                            "misc_model"};
  std::string text = "{\n\"classname\" \"worldspawn\"\n\"message\" \"Benchmark Arena\"\n}\n";
  // Whole entity blocks are added until the text reaches the lump size. The text is then cut to
  // exactly that size, which cuts even the worldspawn block when the lump is smaller than it, and
  // writes nothing for a lump of zero bytes.
  while (text.size() < bytes) {
    text += "{\n\"classname\" \"" + std::string(kClasses[static_cast<std::size_t>(dice_.between(0, 4))]) +
            "\"\n\"origin\" \"" + std::to_string(dice_.between(-4096, 4096)) + ' ' +
            std::to_string(dice_.between(-4096, 4096)) + ' ' + std::to_string(dice_.between(-512, 1024)) +
            "\"\n\"light\" \"" + std::to_string(dice_.between(1, 40) * 25) + "\"\n}\n";
  }
  out_.text(std::string_view(text).substr(0, bytes));
}

void MapLikeWriter::textures(std::size_t records) {
  for (std::size_t index = 0; index < records; ++index) {
    out_.name(textureName(), 64);
    // Eight times in ten the first field is 0. Otherwise it holds one bit from 1 to 65536.
    out_.int32(dice_.chance(80) ? 0 : 1 << dice_.between(0, 16));
    out_.int32(dice_.chance(90) ? 1 : 32);
  }
}

void MapLikeWriter::planes(std::size_t records) {
  // The count is stored before writing so that later lumps draw plane indexes from what this lump
  // holds.
  planeCount_ = static_cast<int>(std::max<std::size_t>(records, 1));
  for (std::size_t index = 0; index < records; index += 2) {
    const Vector normal = axialOrSlanted(20);
    const float distance = dice_.chance(60) ? gridPoint() : dice_.real(-4096, 4096);
    vector(normal);
    out_.float32(distance);
    // An odd count ends on a lone front plane. With five records, the pairs are 0–1 and 2–3,
    // followed by plane 4 alone.
    if (index + 1 == records) break;
    vector({-normal[0], -normal[1], -normal[2]});  // every plane comes with its back
    out_.float32(-distance);
  }
}

// The tree is stored depth first: the front child follows its parent, the
// back one comes later or is a leaf.
void MapLikeWriter::nodes(std::size_t records) {
  for (std::size_t index = 0; index < records; ++index) {
    const auto node = static_cast<std::int32_t>(index);
    out_.int32(dice_.between(0, planeCount_ - 1));
    out_.int32(node + 1);
    // Half the time the back child is a node 2 to 40 places later. Otherwise it is a negative
    // value marking a leaf.
    out_.int32(dice_.chance(50) ? node + dice_.between(2, 40) : -node - dice_.between(1, 4));
    bounds();
  }
}

void MapLikeWriter::leafs(std::size_t records) {
  int firstFace = 0;
  int firstBrush = 0;
  for (std::size_t index = 0; index < records; ++index) {
    out_.int32(static_cast<std::int32_t>(index / 3));
    // Every three leaves share a cluster, and the areas climb in order through 24 values. With 48
    // leaves, leaf 10 is in cluster 3 and area 5.
    out_.int32(static_cast<std::int32_t>(index * 24 / std::max<std::size_t>(records, 1)));
    bounds();
    const int faces = dice_.between(0, 8);
    const int brushes = dice_.between(0, 5);
    // The first indexes are running totals, so each leaf's faces and brushes begin where the
    // previous leaf's ended.
    for (int value : {firstFace, faces, firstBrush, brushes}) out_.int32(value);
    firstFace += faces;
    firstBrush += brushes;
  }
}

void MapLikeWriter::leafIndexes(std::size_t records) {
  for (std::size_t index = 0; index < records; ++index) {
    // Most values are index/2, so numbers come in runs of two. Three times in ten they are
    // jittered by up to 60.
    out_.int32(static_cast<std::int32_t>(index / 2) + (dice_.chance(70) ? 0 : dice_.between(-60, 60)));
  }
}

void MapLikeWriter::models(std::size_t records) {
  for (std::size_t index = 0; index < records; ++index) {
    for (int corner = 0; corner < 6; ++corner) out_.float32(gridPoint());
    for (int count = 0; count < 4; ++count) out_.int32(dice_.between(0, 5000));
  }
}

void MapLikeWriter::brushes(std::size_t records) {
  int firstSide = 0;
  for (std::size_t index = 0; index < records; ++index) {
    // Most brushes are boxes of six sides. The running firstSide keeps the ranges of consecutive
    // brushes back to back.
    const int sides = dice_.chance(75) ? 6 : dice_.between(5, 14);
    out_.int32(firstSide);
    out_.int32(sides);
    out_.int32(dice_.between(0, kTextures - 1));
    firstSide += sides;
  }
}

// A brush's sides lie on planes made one after another, all but a few with
// the brush's texture.
void MapLikeWriter::brushSides(std::size_t records) {
  int plane = 0;
  int texture = 0;
  for (std::size_t index = 0; index < records; ++index) {
    if (index % 6 == 0) {
      // Every six sides a new start is chosen no higher than planeCount_ - 7, so six consecutive
      // planes stay in range. With 100 planes, a start of at most 93 keeps the sixth plane at 98
      // or below.
      plane = dice_.between(0, std::max(planeCount_ - 7, 0));
      texture = dice_.between(0, kTextures - 1);
    }
    out_.int32(plane++);
    out_.int32(dice_.chance(90) ? texture : dice_.between(0, kTextures - 1));
  }
}

// Vertices come four to a face: the corners of a rectangle on the face's
// plane, on the grid, with lightmap corners on the lightmap's texel grid;
// curved surfaces scatter theirs freely.
void MapLikeWriter::vertices(std::size_t records) {
  // Records are taken four at a time. The corner loop stops at records, so a count that is not a
  // multiple of four is honoured.
  for (std::size_t index = 0; index < records; index += 4) {
    const bool curved = dice_.chance(6);
    const Vector normal = axialOrSlanted(curved ? 100 : 10);
    const float plane = gridPoint();
    const std::array<float, 2> across{gridPoint(), gridPoint()};
    const std::array<float, 2> up{gridPoint(), gridPoint()};
    const float lightmapS = static_cast<float>(dice_.between(0, 112)) / 128;
    const float lightmapT = static_cast<float>(dice_.between(0, 112)) / 128;
    const std::uint8_t shade = dice_.chance(85) ? 255 : dice_.byte();
    for (std::size_t corner = 0; corner < 4 && index + corner < records; ++corner) {
      // The index arithmetic makes the corners (a,u0), (a,u1), (b,u1), (b,u0), walking around the
      // rectangle rather than across it.
      const Vector position{curved ? dice_.real(-4096, 4096) : across[corner / 2],
                            curved ? dice_.real(-4096, 4096) : plane,
                            curved ? dice_.real(-512, 1024) : up[(corner + corner / 2) % 2]};
      vector(position);
      out_.float32(position[0] / 128);
      out_.float32(position[2] / 128);
      // The lightmap start is at most 112/128, so adding 1/16 for the far corners keeps them
      // within 0.9375.
      out_.float32(curved ? dice_.real(0, 1) : lightmapS + static_cast<float>(corner / 2) / 16);
      out_.float32(curved ? dice_.real(0, 1) : lightmapT + static_cast<float>((corner + corner / 2) % 2) / 16);
      vector(normal);
      for (int channel = 0; channel < 3; ++channel) out_.byte(shade);
      // Each record holds position, texture and lightmap coordinates, normal and colour: 12 + 8 +
      // 8 + 12 + 4 = 44 bytes.
      out_.byte(255);
    }
  }
}

// Mostly flat quads (two triangles), now and then the rows of a curved patch.
void MapLikeWriter::triangles(std::size_t records) {
  std::size_t written = 0;
  // Writes stop once records are reached, so a patch cut short by the end of the lump cannot
  // overrun it.
  auto index = [&](int value) {
    if (written++ < records) out_.int32(value);
  };
  while (written < records) {
    if (dice_.chance(80)) {
      // The two triangles 0-1-2 and 0-2-3 cover the quad.
      for (int value : {0, 1, 2, 0, 2, 3}) index(value);
      continue;
    }
    // A patch of width w has (w − 1)² cells of two triangles each. Width 3 gives 4 cells and 24
    // indexes.
    const int width = dice_.between(3, 9);
    for (int row = 0; row + 1 < width; ++row) {
      for (int column = 0; column + 1 < width; ++column) {
        const int corner = row * width + column;
        for (int value : {corner, corner + width, corner + 1, corner + 1, corner + width, corner + width + 1}) {
          index(value);
        }
      }
    }
  }
}

void MapLikeWriter::fogs(std::size_t records) {
  for (std::size_t index = 0; index < records; ++index) {
    out_.name(textureName(), 64);
    out_.int32(dice_.between(0, 5000));
    out_.int32(dice_.between(-1, 5));
  }
}

void MapLikeWriter::surfaces(std::size_t records) {
  int firstVertex = 0;
  int firstIndex = 0;
  for (std::size_t index = 0; index < records; ++index) {
    const bool curved = dice_.chance(15);
    const int patchWidth = curved ? dice_.between(3, 9) : 0;
    const int vertices = curved ? patchWidth * patchWidth : 4;
    const int indexes = curved ? (patchWidth - 1) * (patchWidth - 1) * 6 : 6;
    // The counts agree with the vertex and triangle lumps' patterns: a curved surface has w²
    // vertices and 6(w − 1)² indexes, a flat one 4 and 6. Twelve ints, four vectors and two ints
    // make the 104-byte record.
    for (int value : {dice_.between(0, kTextures - 1), -1, curved ? 2 : 1, firstVertex, vertices, firstIndex, indexes,
                      static_cast<int>(index / 40), dice_.between(0, 7) * 16, dice_.between(0, 7) * 16,
                      dice_.between(1, 16), dice_.between(1, 16)}) {
      out_.int32(value);
    }
    vector({gridPoint(), gridPoint(), gridPoint()});
    const Vector normal = axialOrSlanted(curved ? 100 : 10);
    // These two vectors are the normal's components rotated and scaled by 1/16.
    vector({normal[1] / 16, normal[2] / 16, normal[0] / 16});
    vector({normal[2] / 16, normal[0] / 16, normal[1] / 16});
    vector(normal);
    out_.int32(patchWidth);
    out_.int32(patchWidth);
    firstVertex += vertices;
    firstIndex += indexes;
  }
}

// Light and shadow change slowly across a lightmap, with a little noise.
void MapLikeWriter::lightmaps(std::size_t records) {
  for (std::size_t index = 0; index < records; ++index) {
    const float base = dice_.real(20, 120);
    const float slopeX = dice_.real(-0.6f, 0.6f);
    const float slopeY = dice_.real(-0.6f, 0.6f);
    const std::array<float, 3> tint{dice_.real(0.8f, 1.0f), dice_.real(0.8f, 1.0f), dice_.real(0.7f, 1.0f)};
    for (int y = 0; y < kLightmapSide; ++y) {
      for (int x = 0; x < kLightmapSide; ++x) {
        // Brightness is a plane across the lightmap plus noise of one step. With a base of 100 and
        // a slope of 0.5, it reaches 163.5 at x = 127 before noise, then the tint scales it and
        // the result is clamped to a byte.
        const float light = base + slopeX * static_cast<float>(x) + slopeY * static_cast<float>(y) +
                            static_cast<float>(dice_.between(-1, 1));
        for (float channel : tint) out_.byte(static_cast<std::uint8_t>(std::clamp(light * channel, 0.0f, 255.0f)));
      }
    }
  }
}

// Light in the open air changes slowly from one grid point to the next.
void MapLikeWriter::lightGrid(std::size_t records) {
  int ambient = 60;
  int latitude = 128;
  for (std::size_t index = 0; index < records; ++index) {
    // Each value is a random walk of one step per record, held within 0 to 255.
    ambient = std::clamp(ambient + dice_.between(-1, 1), 0, 255);
    latitude = std::clamp(latitude + dice_.between(-1, 1), 0, 255);
    for (int channel = 0; channel < 3; ++channel) out_.byte(static_cast<std::uint8_t>(ambient));
    for (int channel = 0; channel < 3; ++channel) out_.byte(static_cast<std::uint8_t>(ambient * 2 / 3));
    out_.byte(static_cast<std::uint8_t>(latitude));
    out_.byte(static_cast<std::uint8_t>(latitude / 4));
  }
}

// One row of bits per cluster: clusters near it are seen, far ones are not,
// and the ones between depend on the walls.
void MapLikeWriter::visibility(std::size_t bytes) {
  constexpr std::size_t kRowBytes = 64;
  for (std::size_t index = 0; index < bytes; ++index) {
    const std::size_t row = index / kRowBytes;
    const std::size_t column = index % kRowBytes;
    // The distance is measured between the column and the row's position within 64, without
    // wrapping. For row 10: column 12 (distance 2) is all ones, column 15 (distance 5) is random,
    // and column 30 is zero.
    const std::size_t distance = column > row % kRowBytes ? column - row % kRowBytes : row % kRowBytes - column;
    out_.byte(distance < 3 ? 0xFF : distance < 8 ? dice_.byte() : 0x00);
  }
}

void writeScreenshot(const std::filesystem::path& path) {
  constexpr std::size_t kBytes = 512 * 1024;
  LittleEndianFile out(path);
  // The file opens with the JPEG start and JFIF marker segments and closes with the end marker.
  out.text("\xFF\xD8\xFF\xE0");
  // The length is given explicitly because the literal contains NULs, which would otherwise end it
  // early.
  out.text(std::string_view("\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 16));
  std::mt19937 noise(101);  // compressed picture data looks random to deflate
  // The loop starts after the 20 header bytes and stops two short of the end. With the end marker
  // added, the file is exactly 512 KiB.
  for (std::size_t index = 20; index + 2 < kBytes; ++index) out.byte(static_cast<std::uint8_t>(noise()));
  out.text("\xFF\xD9");
  out.finish();
}

}  // namespace

const std::filesystem::path& BenchmarkInputs::of(Member member) const {
  switch (member) {
    case Member::Map:
      return map;
    case Member::Screenshot:
      return screenshot;
    case Member::Arena:
      // Arena breaks out to the final return, as does any value outside the three listed.
      break;
  }
  return arena;
}

std::uintmax_t BenchmarkInputs::largestBytes() const {
  std::uintmax_t largest = 0;
  for (const MemberLayout& layout : kPackageMembers) {
    // std::filesystem::file_size throws if an input is missing, so this is meant to be used only
    // after the files are written.
    largest = std::max(largest, std::filesystem::file_size(of(layout.member)));
  }
  return largest;
}

BenchmarkInputs writeBenchmarkInputs(const std::filesystem::path& folder, std::uint64_t mapBytes) {
  std::filesystem::create_directories(folder);
  const std::string workName(kBenchmarkWorkName);
  const BenchmarkInputs inputs{folder / memberFileName(workName, Member::Map),
                               folder / memberFileName(workName, Member::Screenshot),
                               folder / memberFileName(workName, Member::Arena)};
  // The writer is a temporary, so its file is closed when write returns, before the screenshot is
  // started.
  MapLikeWriter(inputs.map).write(mapBytes);
  writeScreenshot(inputs.screenshot);
  LittleEndianFile arena(inputs.arena);
  // The arena script goes through the same writer, so a failed write or close is reported the same
  // way as for the other files.
  arena.text(kBenchmarkArenaScript);
  arena.finish();
  return inputs;
}
