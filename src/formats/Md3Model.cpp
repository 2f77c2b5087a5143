/*
 * Lists the shaders an MD3 model's surfaces are drawn with, checking each header field it follows
 * so that a damaged file ends in BadInput. readMd3Shaders checks the ident and the version, then
 * walks the surfaces as a chain. The first surface starts at the header's surface offset, and each
 * next one starts where the previous one's size says it ends. countAt and nameAt wrap the reader
 * so that each failure names the field being read.
 */
#include "formats/Md3Model.h"

#include "BinaryReader.h"
#include "formats/BadInput.h"

namespace {

constexpr std::int32_t kVersion = 15;
constexpr std::int64_t kHeaderSize = 108;
constexpr std::int64_t kSurfaceHeaderSize = 108;
constexpr std::int64_t kShaderRecordSize = 68;

std::string nameAt(const BinaryReader& model, std::int64_t offset, const std::string& what) {
  return nameField(model.bytes(offset, kNameFieldBytes, what), what);
}

std::int32_t countAt(const BinaryReader& model, std::int64_t offset, const std::string& what) {
  const std::int32_t count = model.int32(offset, what);
  // Counts drive loops and record sizes further on, so a negative one is refused where it is read.
  if (count < 0) throw BadInput(what + " is negative (" + std::to_string(count) + ")");
  return count;
}

}  // namespace

std::vector<ModelShader> readMd3Shaders(std::string_view bytes) {
  const BinaryReader model(bytes);
  if (model.size() < kHeaderSize || model.bytes(0, 4, "the ident") != "IDP3") {
    throw BadInput("not an MD3 model (no \"IDP3\" header)");
  }
  if (const std::int32_t version = model.int32(4, "the version"); version != kVersion) {
    throw BadInput("MD3 version " + std::to_string(version) + " is not one the game reads");
  }
  const std::int32_t surfaces = countAt(model, 84, "the surface count");
  std::int64_t surfaceAt = model.int32(100, "the surface offset");

  std::vector<ModelShader> shaders;
  for (std::int32_t surface = 0; surface < surfaces; ++surface) {
    const std::string what = "surface " + std::to_string(surface);
    if (!model.holds(surfaceAt, kSurfaceHeaderSize)) {
      throw BadInput(what + " (at offset " + std::to_string(surfaceAt) + ") lies outside the file of " +
                     std::to_string(model.size()) + " bytes");
    }
    const std::string surfaceName = nameAt(model, surfaceAt + 4, what);
    const std::int32_t count = countAt(model, surfaceAt + 76, what + "'s shader count");
    const std::int64_t shadersAt = surfaceAt + model.int32(surfaceAt + 92, what + "'s shader offset");
    model.bytes(shadersAt, count * kShaderRecordSize, what + "'s shaders");
    const std::int32_t size = model.int32(surfaceAt + 104, what + "'s end offset");
    // A size of at least one header moves the chain forward by 108 bytes or more each step; a size
    // of 0 would read the same surface again.
    if (size < kSurfaceHeaderSize) {
      throw BadInput(what + " claims a size of " + std::to_string(size) + " bytes, less than its own header");
    }
    // Each surface's shaders lie inside it: surfaces sharing one list could
    // make a small model name each shader many times over.
    if (shadersAt < surfaceAt || shadersAt + count * kShaderRecordSize > surfaceAt + size) {
      throw BadInput(what + "'s shaders (" + std::to_string(count * kShaderRecordSize) + " bytes at offset " +
                     std::to_string(shadersAt) + ") lie outside the surface (" + std::to_string(size) +
                     " bytes at offset " + std::to_string(surfaceAt) + ")");
    }
    // Checked before this surface adds any name, so the limit covers all surfaces together: 8000
    // names already held plus 200 more is refused, because 8200 exceeds 8192.
    if (shaders.size() + static_cast<std::size_t>(count) > kMostModelShaders) {
      throw TooMuchToHold("its surfaces name more than " + std::to_string(kMostModelShaders) +
                          " shaders, far more than any real model, so it is not read");
    }
    for (std::int32_t index = 0; index < count; ++index) {
      std::string shader =
          nameAt(model, shadersAt + index * kShaderRecordSize, what + " shader " + std::to_string(index));
      // An empty name (a skinned surface) is read but not kept, so it does not count toward
      // kMostModelShaders.
      if (!shader.empty()) shaders.push_back({surfaceName, std::move(shader)});
    }
    // The 64-bit position takes the surface's own size, so the next surface is found by adding it.
    surfaceAt += size;
  }
  return shaders;
}
