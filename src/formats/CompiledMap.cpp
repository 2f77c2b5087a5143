#include "formats/CompiledMap.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>

#include "BinaryReader.h"
#include "formats/BadInput.h"
#include "io/Descriptor.h"
#include "io/FileError.h"
#include "io/RegularFile.h"

namespace {

enum Lump { kEntities = 0, kShaders = 1, kFogs = 12, kSurfaces = 13 };

constexpr std::int64_t kNamedRecordSize = 72;  // shaders and fogs: a name and two ints
constexpr std::int64_t kLongestHeader = 8 + 8 * 18;
// Lumps are read a piece at a time: a small package can claim gigabytes.
constexpr std::int64_t kPiece = std::int64_t{1} << 20;
// Map compilers write far less entity text, and fewer shader and fog records,
// than these; more is refused rather than held, as its parse takes many
// times its size.
constexpr std::int64_t kLargestEntityText = std::int64_t{4} << 20;
constexpr std::int64_t kLargestNamedLump = std::int64_t{16} << 20;

struct FormatInfo {
  MapFormat format;
  std::string_view ident;
  std::array<std::int32_t, 2> versions;  // the second may repeat the first
  int lumpCount;                         // the lumps the game reads
  std::int64_t surfaceSize;
};

constexpr std::array<FormatInfo, 3> kFormats{{
    {MapFormat::IBSP, "IBSP", {46, 47}, 17, 104},
    {MapFormat::RBSP, "RBSP", {1, 1}, 18, 148},
    {MapFormat::FBSP, "FBSP", {1, 1}, 18, 148},
}};

struct LumpPlace {
  std::int64_t offset;
  std::int64_t length;
};

std::string lumpName(int lump) {
  switch (lump) {
    case kEntities:
      return "lump 0 (entities)";
    case kShaders:
      return "lump 1 (shaders)";
    case kFogs:
      return "lump 12 (fogs)";
    case kSurfaces:
      return "lump 13 (surfaces)";
    default:
      return "lump " + std::to_string(lump);
  }
}

// Shows the first bytes of an unknown file the way a reader can compare them.
std::string printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) text += (c >= 0x20 && c < 0x7f) ? c : '?';
  return text;
}

const FormatInfo& formatOf(const BinaryReader& map) {
  if (map.size() < 8) {
    throw BadInput("not a compiled map: " + std::to_string(map.size()) + " bytes are too few for a map header");
  }
  const std::string_view ident = map.bytes(0, 4, "the ident");
  const std::int32_t version = map.int32(4, "the version");
  for (const FormatInfo& info : kFormats) {
    if (ident != info.ident) continue;
    if (version == info.versions[0] || version == info.versions[1]) return info;
    throw BadInput(std::string(info.ident) + " version " + std::to_string(version) + " is not one the game reads");
  }
  throw BadInput("not a compiled map: it starts with \"" + printable(ident) + "\", not IBSP, RBSP or FBSP");
}

std::vector<LumpPlace> lumpPlaces(const BinaryReader& header, const FormatInfo& info, std::int64_t fileSize) {
  const std::int64_t headerSize = 8 + 8 * static_cast<std::int64_t>(info.lumpCount);
  if (!header.holds(0, headerSize)) {
    throw BadInput("truncated: the " + std::string(info.ident) + " header needs " + std::to_string(headerSize) +
                   " bytes, the file has " + std::to_string(fileSize));
  }
  std::vector<LumpPlace> places;
  for (int lump = 0; lump < info.lumpCount; ++lump) {
    const LumpPlace place{header.int32(8 + 8 * lump, "a lump offset"), header.int32(12 + 8 * lump, "a lump length")};
    // An empty lump has nothing to read, wherever it claims to be.
    if (place.length != 0 && !spanInside(fileSize, place.offset, place.length)) {
      throw BadInput(lumpName(lump) + " (" + std::to_string(place.length) + " bytes at offset " +
                     std::to_string(place.offset) + ") lies outside the file of " + std::to_string(fileSize) +
                     " bytes; the map may be truncated");
    }
    places.push_back(place);
  }
  return places;
}

// The map file, read only where its header and the lumps wanted are: the rest,
// geometry and lightmaps, is most of it.
class MapFile : public MapBytes {
 public:
  explicit MapFile(const std::string& path)
      : path_(path), file_(openRegularFile(path)), size_(static_cast<std::int64_t>(fileSize(file_))) {}
  std::int64_t size() const override { return size_; }
  // Fewer bytes than asked for where the file has shrunk since.
  std::string read(std::int64_t offset, std::int64_t length) const override {
    std::string bytes;
    try {
      bytes.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc& failure) {
      throw FileError("could not read", path_, failureReason(failure, static_cast<std::uint64_t>(length)));
    }
    bytes.resize(readFully(file_, bytes, static_cast<std::uint64_t>(offset)));
    return bytes;
  }

 private:
  std::string path_;
  Descriptor file_;
  std::int64_t size_ = 0;
};

// A map already in memory, read the way MapFile reads one on disk.
class MapInMemory : public MapBytes {
 public:
  explicit MapInMemory(std::string_view bytes) : bytes_(bytes) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::string read(std::int64_t offset, std::int64_t length) const override {
    return std::string(bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
  }

 private:
  std::string_view bytes_;
};

void requireWholeRecords(const LumpPlace& place, int lump, std::int64_t recordSize) {
  if (place.length % recordSize != 0) {
    throw BadInput(lumpName(lump) + " holds " + std::to_string(place.length) + " bytes, not a whole number of " +
                   std::to_string(recordSize) + "-byte records");
  }
}

// Bytes [from, from + length) of the lump, which must all be there.
std::string lumpPart(const MapBytes& map, const LumpPlace& place, int lump, std::int64_t from, std::int64_t length) {
  std::string bytes = map.read(place.offset + from, length);
  if (static_cast<std::int64_t>(bytes.size()) < length) {
    throw BadInput(lumpName(lump) + " is cut short: the map's bytes end " +
                   std::to_string(from + static_cast<std::int64_t>(bytes.size())) + " bytes into it");
  }
  return bytes;
}

// The entity text, up to its NUL: read no further than that.
std::string entityText(const MapBytes& map, const LumpPlace& place) {
  std::string text;
  for (std::int64_t from = 0; from < place.length; from += kPiece) {
    const std::string piece = lumpPart(map, place, kEntities, from, std::min(kPiece, place.length - from));
    const std::size_t end = piece.find('\0');
    text.append(piece, 0, end);
    if (static_cast<std::int64_t>(text.size()) > kLargestEntityText) {
      throw TooMuchToHold(lumpName(kEntities) + " holds more than " + std::to_string(kLargestEntityText) +
                          " bytes of entity text, far more than a map compiler writes, so it is not read");
    }
    if (end != std::string::npos) break;
  }
  return text;
}

// The names of a lump of shader or fog records.
std::vector<std::pair<std::string, std::int32_t>> namedRecords(const MapBytes& map, const LumpPlace& place, int lump) {
  requireWholeRecords(place, lump, kNamedRecordSize);
  if (place.length > kLargestNamedLump) {
    throw TooMuchToHold(lumpName(lump) + " holds " + std::to_string(place.length / kNamedRecordSize) +
                        " records, far more than a map compiler writes, so it is not read");
  }
  const std::string bytes = place.length == 0 ? std::string() : lumpPart(map, place, lump, 0, place.length);
  const BinaryReader records(bytes);
  std::vector<std::pair<std::string, std::int32_t>> named;
  for (std::int64_t at = 0; at < place.length; at += kNamedRecordSize) {
    const std::string what = "record " + std::to_string(named.size()) + " of " + lumpName(lump);
    named.emplace_back(nameField(records.bytes(at, kNameFieldBytes, what), what),
                       records.int32(at + kNameFieldBytes, "flags"));
  }
  return named;
}

// Marks the shaders the surfaces draw with, a piece of whole records at a time.
void markUsedShaders(const MapBytes& map, const LumpPlace& place, std::int64_t surfaceSize, CompiledMap& result) {
  requireWholeRecords(place, kSurfaces, surfaceSize);
  const std::int64_t piece = std::max<std::int64_t>(1, kPiece / surfaceSize) * surfaceSize;
  std::size_t index = 0;
  for (std::int64_t from = 0; from < place.length; from += piece) {
    const std::string bytes = lumpPart(map, place, kSurfaces, from, std::min(piece, place.length - from));
    const BinaryReader surfaces(bytes);
    for (std::int64_t at = 0; at < static_cast<std::int64_t>(bytes.size()); at += surfaceSize, ++index) {
      const std::int32_t shader = surfaces.int32(at, "shader index");
      if (shader < 0 || static_cast<std::size_t>(shader) >= result.shaders.size()) {
        const std::size_t count = result.shaders.size();
        throw BadInput("surface " + std::to_string(index) + " uses shader " + std::to_string(shader) +
                       " of a map with " + std::to_string(count) + (count == 1 ? " shader" : " shaders"));
      }
      result.shaderUsed[static_cast<std::size_t>(shader)] = true;
    }
  }
}

}  // namespace

CompiledMap readCompiledMap(const MapBytes& file) {
  const std::string header = file.read(0, std::min(file.size(), kLongestHeader));
  const BinaryReader headerFields(header);
  const FormatInfo& info = formatOf(headerFields);
  const std::vector<LumpPlace> places = lumpPlaces(headerFields, info, file.size());

  CompiledMap result;
  result.format = info.format;
  // In the order they lie, so that a map kept compressed is inflated once up
  // to the last of them; the surfaces come last, as they need the shaders.
  std::array<int, 3> named{kEntities, kShaders, kFogs};
  std::sort(named.begin(), named.end(), [&](int a, int b) { return places[a].offset < places[b].offset; });
  for (const int lump : named) {
    if (lump == kEntities) result.entities = entityText(file, places[kEntities]);
    if (lump == kShaders) {
      for (auto& [name, flags] : namedRecords(file, places[kShaders], kShaders)) {
        result.shaders.push_back({std::move(name), flags});
      }
    }
    if (lump == kFogs) {
      for (auto& [name, flags] : namedRecords(file, places[kFogs], kFogs)) result.fogs.push_back(std::move(name));
    }
  }
  result.shaderUsed.assign(result.shaders.size(), false);
  markUsedShaders(file, places[kSurfaces], info.surfaceSize, result);
  return result;
}

CompiledMap readCompiledMap(const std::string& path) {
  return readCompiledMap(MapFile(path));
}

CompiledMap parseCompiledMap(std::string_view bytes) {
  return readCompiledMap(MapInMemory(bytes));
}

bool hasCompiledMapHeader(std::string_view firstBytes) {
  try {
    formatOf(BinaryReader(firstBytes));
    return true;
  } catch (const BadInput&) {
    return false;
  }
}

std::string_view shaderFolder(MapFormat format) {
  return format == MapFormat::RBSP ? "shaders" : "scripts";
}

std::int32_t nodrawFlag(MapFormat format) {
  return format == MapFormat::RBSP ? 0x00200000 : 0x80;
}
