/*
 * Builds small media files in memory for tests. TGA pictures are written byte by byte, with an
 * upper and a lower colour. JPEGs are made through libjpeg, whose errors become exceptions, and
 * may then have their frame header patched after encoding. WAV sounds get a bare header and silent
 * samples.
 */
#include "support/MediaFiles.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Least significant byte first, `width` bytes, and higher bytes are dropped: 22050 in 4 bytes
// gives 0x22 0x56 0x00 0x00.
void putLittle(std::string& bytes, std::uint32_t number, int width) {
  for (int k = 0; k < width; ++k) bytes.push_back(static_cast<char>(number >> (8 * k) & 0xFF));
}

// Installed as libjpeg's error_exit so that a failed encode throws libjpeg's own message to the
// caller instead of ending the process.
[[noreturn]] void throwError(j_common_ptr codec) {
  char message[JMSG_LENGTH_MAX];
  (*codec->err->format_message)(codec, message);
  throw std::runtime_error(message);
}

// The frame header's offset: the first SOFn marker.
std::size_t frameHeaderAt(const std::string& jpeg) {
  // Starts after the 2-byte SOI marker and walks segment by segment; each segment is 2 marker
  // bytes, then a big-endian length that counts itself but not the marker.
  for (std::size_t at = 2; at + 4 < jpeg.size();) {
    const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
    // C4 (Huffman tables), C8 and CC (arithmetic conditioning) share the range but are not frame
    // headers.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return at;
    // A length of 0x0011 moves `at` on by 19 bytes.
    at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
  }
  throw std::runtime_error("no frame header");
}

}  // namespace

// The header is 18 bytes; types 1 and 9 also get a 2-entry, 24-bit colour map of 6 bytes of 0x40.
std::string tgaPicture(int type, int bits, int width, int height, const TgaOptions& options) {
  std::string bytes;
  const bool mapped = type == 1 || type == 9;
  bytes.push_back(0);                                  // no image id
  bytes.push_back(static_cast<char>(mapped ? 1 : 0));  // colour map
  bytes.push_back(static_cast<char>(type));
  putLittle(bytes, 0, 2);
  putLittle(bytes, mapped ? 2 : 0, 2);
  bytes.push_back(static_cast<char>(mapped ? 24 : 0));
  putLittle(bytes, 0, 4);
  putLittle(bytes, static_cast<std::uint32_t>(width), 2);
  putLittle(bytes, static_cast<std::uint32_t>(height), 2);
  bytes.push_back(static_cast<char>(bits));
  // Bit 0x20 of the descriptor tells readers that rows run top to bottom.
  bytes.push_back(static_cast<char>(options.topRowFirst ? 0x20 : 0));
  if (mapped) bytes.append(6, '\x40');
  // Blue, green, red and alpha; grey is the red; other depths are bytes of 0x7F.
  const auto pixel = [bits](std::uint32_t rgb) {
    // For 32 bits, the first three bytes become blue, green and red, and the alpha stays 0x7F.
    std::string stored(static_cast<std::size_t>(bits / 8), '\x7F');
    if (bits == 8) stored[0] = static_cast<char>(rgb >> 16);
    for (int k = 0; bits >= 24 && k < 3; ++k) stored[static_cast<std::size_t>(k)] = static_cast<char>(rgb >> (8 * k));
    return stored;
  };
  // Each stored row's colour, and how many rows of it follow.
  std::vector<std::pair<std::uint32_t, int>> rows;
  for (int row = 0; row < height; ++row) {
    // `y` counts from the picture's top: with height 4 stored bottom first, stored row 0 is y 3
    // and takes the bottom colour.
    const int y = options.topRowFirst ? row : height - 1 - row;
    // With an odd height of 5, y 0 and 1 take the top colour and y 2 to 4 the bottom.
    const std::uint32_t colour = y < height / 2 ? options.top : options.bottom;
    if (rows.empty() || rows.back().first != colour) rows.emplace_back(colour, 0);
    ++rows.back().second;
  }
  const bool runs = type == 10 || type == 9 || type == 11;
  for (const auto& [colour, count] : rows) {
    // Run packets may cross row ends: width 100 times 3 rows gives 300 pixels, written as packets
    // of 128, 128 and 44, with headers 0xFF, 0xFF, 0xAB. Without runs, each pixel is written once.
    for (long left = static_cast<long>(width) * count; left > 0; left -= runs ? 128 : 1) {
      if (runs) bytes.push_back(static_cast<char>(0x80 | (std::min(left, 128L) - 1)));
      bytes += pixel(colour);
    }
  }
  return bytes;
}

std::string jpegPicture(int width, int height, const JpegOptions& options) {
  jpeg_compress_struct codec{};
  jpeg_error_mgr errors{};
  // The error manager must be set before jpeg_create_compress, which can already fail.
  codec.err = jpeg_std_error(&errors);
  errors.error_exit = throwError;
  jpeg_create_compress(&codec);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&codec, &out, &size);
  codec.image_width = static_cast<JDIMENSION>(width);
  codec.image_height = static_cast<JDIMENSION>(height);
  codec.input_components = options.cmyk ? 4 : options.grey ? 1 : 3;
  codec.in_color_space = options.cmyk ? JCS_CMYK : options.grey ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults picks the stored colour space from in_color_space, so it comes after that is
  // set, and progression comes after the defaults.
  jpeg_set_defaults(&codec);
  if (options.progressive) jpeg_simple_progression(&codec);
  codec.arith_code = options.arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&codec, TRUE);
  std::vector<unsigned char> row;
  // A fixed seed makes every detailed picture the same bytes on every run.
  std::uint32_t noise = 12345;
  while (codec.next_scanline < codec.image_height) {
    row.clear();
    for (int x = 0; x < width; ++x) {
      if (options.cmyk) row.insert(row.end(), {0x10, 0x20, 0x30, 0x40});
      if (options.grey) row.push_back(0x80);
      if (options.cmyk || options.grey) continue;
      std::uint32_t rgb = options.rgb;
      if (options.detailed) {
        noise = noise * 1103515245 + 12345;
        rgb = (static_cast<std::uint32_t>(x) * 0x010203 + codec.next_scanline * 0x030201) ^ (noise >> 16 & 0x1F1F1F);
      }
      row.insert(row.end(), {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                             static_cast<unsigned char>(rgb)});
    }
    unsigned char* rows[] = {row.data()};
    jpeg_write_scanlines(&codec, rows, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  // jpeg_mem_dest allocated `out` with malloc; the bytes are copied before it is freed.
  std::string jpeg(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return jpeg;
}

std::string twelveBitJpeg(std::string jpeg) {
  // After the marker (2 bytes) and the length (2) comes the sample precision; only that byte
  // changes, not the coded data.
  jpeg[frameHeaderAt(jpeg) + 4] = 12;
  return jpeg;
}

std::string losslessJpeg(std::string jpeg) {
  // The marker's second byte becomes 0xC3, lossless Huffman coding.
  jpeg[frameHeaderAt(jpeg) + 1] = static_cast<char>(0xC3);
  return jpeg;
}

std::string wavSound(int format, int channels, int bits) {
  const std::string samples(64, '\0');
  std::string bytes = "RIFF";
  // "WAVE", the fmt header and body (8 + 16), the data header (8) and 64 samples: 100.
  putLittle(bytes, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size()), 4);
  bytes += "WAVEfmt ";
  putLittle(bytes, 16, 4);
  putLittle(bytes, static_cast<std::uint32_t>(format), 2);
  putLittle(bytes, static_cast<std::uint32_t>(channels), 2);
  putLittle(bytes, 22050, 4);
  // Byte rate and block align: 2 channels of 16 bits give 88200 and 4.
  putLittle(bytes, static_cast<std::uint32_t>(22050 * channels * bits / 8), 4);
  putLittle(bytes, static_cast<std::uint32_t>(channels * bits / 8), 2);
  putLittle(bytes, static_cast<std::uint32_t>(bits), 2);
  bytes += "data";
  putLittle(bytes, static_cast<std::uint32_t>(samples.size()), 4);
  return bytes + samples;
}
