/*
 * Judges a WAV from its first bytes by walking RIFF chunk headers: the first "fmt " chunk must
 * hold PCM at 8 or 16 bits, with one channel when `mono`, and must come before the first "data"
 * chunk, where the walk stops.
 */
#include "media/WavSound.h"

#include <algorithm>

namespace {

// Little-endian over `width` bytes, read from the last byte down.
std::uint32_t numberAt(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t number = 0;
  for (std::size_t k = width; k-- > 0;) number = number << 8 | static_cast<unsigned char>(bytes[at + k]);
  return number;
}

std::string formatName(std::uint32_t tag) {
  switch (tag) {
    case 2:
      return "Microsoft ADPCM";
    case 3:
      return "floating point";
    case 6:
      return "A-law";
    case 7:
      return "mu-law";
    case 0x11:
      return "IMA ADPCM";
    case 0x55:
      return "MP3";
    case 0xFFFE:
      return "extensible";
    default:
      return "format " + std::to_string(tag);
  }
}

// The tag sits at offset 0, channels at 2 and bits per sample at 14 of the chunk's body; 16 bytes
// is the shortest body holding them.
std::optional<std::string> formatRefusal(std::string_view fmt, bool mono) {
  if (fmt.size() < 16) return "its format chunk is cut short";
  const std::uint32_t tag = numberAt(fmt, 0, 2);
  const std::uint32_t channels = numberAt(fmt, 2, 2);
  const std::uint32_t bits = numberAt(fmt, 14, 2);
  // Tag 1 is PCM; testing it before bits lets a compressed format be named rather than its sample
  // size.
  if (tag != 1) return "it holds " + formatName(tag) + " sound; the game plays only PCM WAVs";
  if (bits != 8 && bits != 16) {
    return "its samples have " + std::to_string(bits) + " bits; the game plays only 8 or 16";
  }
  if (channels == 0) return "it has no channels";
  if (mono && channels != 1) {
    return "it is a sound effect in " + std::to_string(channels) + " channels; the game plays effects only in mono";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> wavRefusal(std::string_view start, std::uint64_t fileSize, bool mono) {
  if (start.size() < 12 || start.substr(0, 4) != "RIFF" || start.substr(8, 4) != "WAVE") {
    return "it is no RIFF WAVE file";
  }
  // Holds until a format chunk is seen, then holds that chunk's verdict.
  std::optional<std::string> fmtRefusal = "it has no format chunk";
  bool seenFormat = false;
  // Chunks are padded to even sizes.
  for (std::size_t at = 12; at + 8 <= start.size();) {
    const std::string_view id = start.substr(at, 4);
    const std::uint64_t size = numberAt(start, at + 4, 4);
    // Format chunks after the first are passed over.
    if (id == "fmt " && !seenFormat) {
      seenFormat = true;
      fmtRefusal = formatRefusal(
          start.substr(at + 8, static_cast<std::size_t>(std::min<std::uint64_t>(size, start.size() - at - 8))), mono);
      if (fmtRefusal) return fmtRefusal;
    } else if (id == "data") {
      return seenFormat ? std::nullopt : std::optional<std::string>("its sound data comes before its format chunk");
    }
    // A size of 17 advances 26 bytes; a size beyond the bytes read puts `at` past the end and ends
    // the walk.
    at += 8 + static_cast<std::size_t>(std::min<std::uint64_t>(size + (size & 1), start.size()));
  }
  // The chunks run past what was read: the file may go on with its data.
  if (start.size() < fileSize) return seenFormat ? std::nullopt : fmtRefusal;
  // The whole file was read and no data chunk came.
  return seenFormat ? std::optional<std::string>("it has no sound data chunk") : fmtRefusal;
}
