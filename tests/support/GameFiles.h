#pragma once

// Compiled maps and MD3 models made in memory, so the discovery tests and the
// discovery benchmark need no committed binaries.
#include <cstdint>
#include <string>
#include <vector>

#include "support/LittleEndian.h"

inline void appendInt32(std::string& bytes, std::int32_t value) {
  appendLittle(bytes, static_cast<std::uint32_t>(value), 4);
}

inline void setInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  setLittle(bytes, offset, static_cast<std::uint32_t>(value), 4);
}

// A 64-byte name field; a name of 64 characters or more fills it without a NUL.
inline std::string nameField(const std::string& name) {
  std::string field = name.substr(0, 64);
  field.resize(64, '\0');
  return field;
}

struct MapShader {
  std::string name;
  std::int32_t surfaceFlags = 0;
};

// What goes into a synthetic compiled map; every surface names a shader by index.
struct MapContent {
  std::string ident = "IBSP";
  std::int32_t version = 46;
  int lumpEntries = 17;  // header entries; lumps past the format's count stay empty
  int surfaceSize = 104;
  std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
  std::vector<MapShader> shaders;
  std::vector<std::string> fogs;
  std::vector<std::int32_t> surfaceShaders;
};

inline MapContent rbspContent() {
  MapContent content;
  content.ident = "RBSP";
  content.version = 1;
  content.lumpEntries = 18;
  content.surfaceSize = 148;
  return content;
}

// The lump table's byte offset of a lump's {offset, length} entry.
inline std::size_t lumpEntryAt(int lump) {
  return 8 + 8 * static_cast<std::size_t>(lump);
}

// Header, then the lumps one after another in reverse order, so readers must
// go by the offsets.
inline std::string compiledMap(const MapContent& content) {
  std::vector<std::string> lumps(static_cast<std::size_t>(content.lumpEntries));
  lumps[0] = content.entities + '\0';
  for (const MapShader& shader : content.shaders) {
    lumps[1] += nameField(shader.name);
    appendInt32(lumps[1], shader.surfaceFlags);
    appendInt32(lumps[1], 1);
  }
  for (const std::string& fog : content.fogs) {
    lumps[12] += nameField(fog);
    appendInt32(lumps[12], 0);
    appendInt32(lumps[12], -1);
  }
  for (const std::int32_t shader : content.surfaceShaders) {
    std::string surface;
    appendInt32(surface, shader);
    surface.append(static_cast<std::size_t>(content.surfaceSize) - 4, '\x7f');
    lumps[13] += surface;
  }
  lumps[2] = std::string(40, '\x11');  // a lump the reader does not use
  std::string bytes = content.ident;
  appendInt32(bytes, content.version);
  bytes.append(8 * lumps.size(), '\0');
  for (int lump = content.lumpEntries - 1; lump >= 0; --lump) {
    const std::string& data = lumps[static_cast<std::size_t>(lump)];
    setInt32(bytes, lumpEntryAt(lump), static_cast<std::int32_t>(bytes.size()));
    setInt32(bytes, lumpEntryAt(lump) + 4, static_cast<std::int32_t>(data.size()));
    bytes += data;
  }
  return bytes;
}

// An IBSP map drawing each shader on one surface, with the given entity text.
inline std::string mapUsing(const std::vector<std::string>& shaders, const std::string& entities = {}) {
  MapContent content;
  for (const std::string& shader : shaders) {
    content.surfaceShaders.push_back(static_cast<std::int32_t>(content.shaders.size()));
    content.shaders.push_back({shader, 0});
  }
  if (!entities.empty()) content.entities = entities;
  return compiledMap(content);
}

// A map the game loads, drawing one stock texture, padded with zeros to `size`
// bytes: the package check after a build has nothing to say about it.
inline std::string loadableMap(std::size_t size) {
  std::string bytes = mapUsing({"textures/base/wall"});
  bytes.resize(size, '\0');
  return bytes;
}

struct ModelSurface {
  std::string name;
  std::vector<std::string> shaders;
};

// An MD3 model ("IDP3" version 15) with the given surfaces.
inline std::string md3Model(const std::vector<ModelSurface>& surfaces) {
  std::string bytes = "IDP3";
  appendInt32(bytes, 15);
  bytes += nameField("model");
  for (const std::int32_t field : {0, 1, 0, static_cast<std::int32_t>(surfaces.size()), 0, 108, 108, 108}) {
    appendInt32(bytes, field);
  }
  appendInt32(bytes, 0);  // the end offset, set below
  for (const auto& [name, shaders] : surfaces) {
    const auto count = static_cast<std::int32_t>(shaders.size());
    const std::int32_t size = 108 + 68 * count;
    bytes += "IDP3" + nameField(name);
    for (const std::int32_t field : {0, 1, count, 0, 0, 108, 108, size, size, size}) appendInt32(bytes, field);
    for (const std::string& shader : shaders) {
      bytes += nameField(shader);
      appendInt32(bytes, 0);
    }
  }
  setInt32(bytes, 104, static_cast<std::int32_t>(bytes.size()));
  return bytes;
}
