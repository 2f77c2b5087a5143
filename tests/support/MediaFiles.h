#pragma once

#include <cstdint>
#include <string>

// Pictures and sounds made to order, of every kind the game's loaders meet.

struct TgaOptions {
  std::uint32_t top = 0x7F7F7F;     // the colour of the upper half's pixels
  std::uint32_t bottom = 0x7F7F7F;  // of the lower half's
  bool topRowFirst = false;         // rows stored from the top, as the header then says; else from the bottom
};
// A TGA of the type (2 true colour, 3 grey, 10 run-length true colour, 1
// colour-mapped, …) and bits a pixel; type 10 is coded in runs of up to 128
// pixels, of one colour each.
std::string tgaPicture(int type, int bits, int width, int height, const TgaOptions& options = {});

struct JpegOptions {
  bool progressive = false;
  bool arithmetic = false;
  bool cmyk = false;
  bool grey = false;
  std::uint32_t rgb = 0x3366CC;  // the colour every pixel has
  bool detailed = false;         // instead, pixels that vary as a photograph's do
};
// A JPEG made by libjpeg-turbo.
std::string jpegPicture(int width, int height, const JpegOptions& options = {});
// The same picture, its frame header saying 12-bit samples.
std::string twelveBitJpeg(std::string jpeg);
// The same picture, its frame header saying lossless coding.
std::string losslessJpeg(std::string jpeg);

// A WAV of the format (1 PCM, 2 Microsoft ADPCM, …), channels and bits, with
// a few samples of silence.
std::string wavSound(int format, int channels, int bits);
