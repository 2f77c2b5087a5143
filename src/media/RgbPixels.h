#pragma once

#include <optional>
#include <string>
#include <vector>

// Rows of RGB pixels, top row first, as the JPEG encoder takes them.
struct RgbPixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// The pixels as a JPEG of the quality a page's small picture needs; nothing
// when the encoder fails.
std::optional<std::string> encodedJpeg(const RgbPixels& pixels);
