#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The flavours of compiled map the game family writes.
enum class MapFormat { IBSP, RBSP, FBSP };

// What a compiled map says about the files it needs.
struct CompiledMap {
  struct Shader {
    std::string name;
    std::int32_t surfaceFlags = 0;
  };

  MapFormat format = MapFormat::IBSP;
  std::string entities;           // the entity text, up to its NUL
  std::vector<Shader> shaders;    // lump 1, in record order
  std::vector<std::string> fogs;  // lump 12, in record order
  std::vector<bool> shaderUsed;   // per shader: a surface draws with it
};

// A map's bytes wherever they are kept: a file, or an entry of a package.
class MapBytes {
 public:
  virtual ~MapBytes() = default;
  virtual std::int64_t size() const = 0;
  // Up to `length` bytes from `offset`; fewer where the bytes end. Throws
  // FileError when they cannot be read.
  virtual std::string read(std::int64_t offset, std::int64_t length) const = 0;
};

// Reads the map, only its header and the lumps above, in the order they lie.
// Throws FileError when it cannot be read, and BadInput saying what is wrong:
// not a compiled map, a truncated file, a lump outside the file or not holding
// whole records, a name that fills its field, a surface naming a shader that
// is not there.
CompiledMap readCompiledMap(const MapBytes& map);
CompiledMap readCompiledMap(const std::string& path);

// The same for a map already in memory; throws only BadInput.
CompiledMap parseCompiledMap(std::string_view bytes);

// Whether the bytes start with the header of a compiled map the game reads:
// its ident and a version of that ident the game knows.
bool hasCompiledMapHeader(std::string_view firstBytes);

// The folder whose *.shader files the game reads for this kind of map.
std::string_view shaderFolder(MapFormat format);

// The surface flag that marks a shader as never drawn.
std::int32_t nodrawFlag(MapFormat format);
