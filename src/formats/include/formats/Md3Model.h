#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A shader an MD3 model's surface is drawn with.
struct ModelShader {
  std::string surface;
  std::string shader;
};

// More shaders than any model names: a model of 64 MiB could name a million,
// each a name to follow and to report, so one that names more is not read.
inline constexpr std::size_t kMostModelShaders = 8192;

// The shaders of an MD3 model ("IDP3" version 15), surface by surface; names
// left empty (skinned surfaces) are skipped. Throws BadInput when the file is
// not such a model or a count or offset points outside it, TooMuchToHold when
// it names more than kMostModelShaders.
std::vector<ModelShader> readMd3Shaders(std::string_view bytes);
