#include "media/JpegPicture.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "RgbPixels.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {

// The decoder's errors end in a jump back to the call that set the trap, past
// no C++ object that needs its destructor: the functions between setjmp and
// the decoder's calls hold only plain data.
struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr codec) {
  auto* trap = reinterpret_cast<ErrorTrap*>(codec->err);
  (*codec->err->format_message)(codec, trap->message);
  std::longjmp(trap->jump, 1);
}

// Warnings (a few bytes of damage) the game's loader passes over too.
void ignoreMessage(j_common_ptr, int) {}

void setTrap(ErrorTrap& trap) {
  jpeg_std_error(&trap.manager);
  trap.manager.error_exit = jumpBack;
  trap.manager.emit_message = ignoreMessage;
  trap.message[0] = '\0';
}

// A progressive picture's coefficients are held whole while it decodes: two
// bytes a sample. Pictures of more pixels than this are judged by their
// headers alone, as their size is a finding of its own.
constexpr long kMostDecodedPixels = 4096L * 4096;
constexpr long kMostDecoderMemory = kMostDecodedPixels * 3 * 2 + (16L << 20);

const unsigned char* bytesOf(std::string_view jpeg) {
  return reinterpret_cast<const unsigned char*>(jpeg.data());
}

const char* codingRefusal(const jpeg_decompress_struct& codec) {
  if (codec.arith_code) return "it is arithmetic-coded; the game reads only Huffman-coded JPEGs";
  if (codec.jpeg_color_space == JCS_CMYK || codec.jpeg_color_space == JCS_YCCK) {
    return "it is in CMYK colour; the game reads only grey and YCbCr JPEGs";
  }
  if (codec.num_components != 1 && codec.num_components != 3) {
    return "it has neither one nor three colour components; the game reads only grey and YCbCr JPEGs";
  }
  return nullptr;
}

// Plain data only, for the jump: see ErrorTrap.
struct Decoded {
  const char* refusal = nullptr;  // from the checks above
  int width = 0;
  int height = 0;
};

// Decodes every pixel, into `scaled` when given, scaled down by the decoder
// to at most `widest` across where eighths allow: that costs less than
// decoding whole. False when the decoder fails.
bool decode(std::string_view jpeg, ErrorTrap& trap, Decoded& decoded, RgbPixels* scaled, int widest) {
  jpeg_decompress_struct codec{};
  codec.err = &trap.manager;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&codec);
    return false;
  }
  jpeg_create_decompress(&codec);
  codec.mem->max_memory_to_use = kMostDecoderMemory;
  jpeg_mem_src(&codec, bytesOf(jpeg), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&codec, TRUE);
  decoded.width = static_cast<int>(codec.image_width);
  decoded.height = static_cast<int>(codec.image_height);
  decoded.refusal = codingRefusal(codec);
  if (decoded.refusal == nullptr &&
      std::uint64_t{codec.image_width} * codec.image_height <= std::uint64_t{kMostDecodedPixels}) {
    codec.out_color_space = JCS_RGB;
    codec.scale_num = 1;
    codec.scale_denom = 1;
    while (scaled != nullptr && codec.scale_denom < 8 &&
           codec.image_width / codec.scale_denom > static_cast<unsigned>(widest)) {
      codec.scale_denom *= 2;
    }
    if (scaled == nullptr) {
      // Judging needs every coefficient decoded, not every pixel drawn: an
      // eighth of the picture, quickly, reads all of its data as well.
      codec.scale_denom = 8;
      codec.dct_method = JDCT_IFAST;
      codec.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&codec);
    const std::size_t rowBytes = std::size_t{codec.output_width} * 3;
    unsigned char* row = static_cast<unsigned char*>(
        (*codec.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&codec), JPOOL_IMAGE, rowBytes));
    if (scaled != nullptr) {
      scaled->width = static_cast<int>(codec.output_width);
      scaled->height = static_cast<int>(codec.output_height);
      scaled->rgb.clear();
      scaled->rgb.reserve(rowBytes * codec.output_height);
    }
    while (codec.output_scanline < codec.output_height) {
      jpeg_read_scanlines(&codec, &row, 1);
      if (scaled != nullptr) scaled->rgb.insert(scaled->rgb.end(), row, row + rowBytes);
    }
    jpeg_finish_decompress(&codec);
  }
  jpeg_destroy_decompress(&codec);
  return true;
}

bool encode(const RgbPixels& pixels, ErrorTrap& trap, unsigned char*& out, unsigned long& size) {
  jpeg_compress_struct codec{};
  codec.err = &trap.manager;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&codec);
    return false;
  }
  jpeg_create_compress(&codec);
  jpeg_mem_dest(&codec, &out, &size);
  codec.image_width = static_cast<JDIMENSION>(pixels.width);
  codec.image_height = static_cast<JDIMENSION>(pixels.height);
  codec.input_components = 3;
  codec.in_color_space = JCS_RGB;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, 80, TRUE);
  jpeg_start_compress(&codec, TRUE);
  while (codec.next_scanline < codec.image_height) {
    auto* row = const_cast<unsigned char*>(pixels.rgb.data() + std::size_t{codec.next_scanline} * pixels.width * 3);
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  return true;
}

}  // namespace

PictureVerdict judgeJpeg(std::string_view jpeg) {
  ErrorTrap trap;
  setTrap(trap);
  Decoded decoded;
  if (!decode(jpeg, trap, decoded, nullptr, 0)) {
    return {"the game's JPEG decoder refuses it: " + std::string(trap.message)};
  }
  if (decoded.refusal != nullptr) return {decoded.refusal};
  return {std::nullopt, decoded.width, decoded.height};
}

std::optional<std::string> jpegThumbnail(std::string_view jpeg, int widest) {
  ErrorTrap trap;
  setTrap(trap);
  Decoded decoded;
  RgbPixels pixels;
  if (!decode(jpeg, trap, decoded, &pixels, widest) || pixels.rgb.empty()) return std::nullopt;
  return encodedJpeg(pixels);
}

std::optional<std::string> encodedJpeg(const RgbPixels& pixels) {
  ErrorTrap trap;
  setTrap(trap);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool encoded = encode(pixels, trap, out, size);
  std::optional<std::string> jpeg;
  if (encoded) jpeg.emplace(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return jpeg;
}
