#pragma once

#include <string>
#include <string_view>
#include <vector>

// A shader an MD3 model's surface is drawn with.
struct ModelShader {
  std::string surface;
  std::string shader;
};

// The shaders of an MD3 model ("IDP3" version 15), surface by surface; names
// left empty (skinned surfaces) are skipped. Throws BadInput when the file is
// not such a model or a count or offset points outside it.
std::vector<ModelShader> readMd3Shaders(std::string_view bytes);
