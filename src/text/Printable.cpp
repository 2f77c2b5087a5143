/*
 * Makes byte strings showable as text. printable walks well-formed UTF-8 characters and escapes
 * control and direction-changing codes; each malformed byte becomes \xNN. escapedBytes returns
 * valid UTF-8 unchanged. Otherwise it hex-escapes the bad bytes and doubles backslashes.
 */
#include "text/Printable.h"

#include <cstdio>

#include "text/Utf8.h"

namespace {

std::string hexByte(unsigned char byte) {
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  return text;
}

// The length of the well-formed UTF-8 character at the start of text, or 0.
std::size_t characterLength(std::string_view text) {
  // Text must be non-empty. The lead byte only guesses the length, e.g. 0xC3 gives 2, and
  // isValidUtf8 on that slice decides.
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > text.size() || !isValidUtf8(text.substr(0, length))) return 0;
  return length;
}

char32_t codeOf(std::string_view character) {
  // Called only on a validated slice, so front() exists.
  return decodeUtf8(character).front();
}

// C0 and C1 controls, DEL, and the Unicode embedding, override and isolate marks that can reorder
// shown text.
bool steers(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

std::string escapeOf(char32_t code) {
  switch (code) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (code < 0x80) return hexByte(static_cast<unsigned char>(code));
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(code));
  return text;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = characterLength(text.substr(i));
    if (length == 0) {
      shown += hexByte(static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    const std::string_view character = text.substr(i, length);
    const char32_t code = codeOf(character);
    if (steers(code)) {
      shown += escapeOf(code);
    } else {
      shown += character;
    }
    i += length;
  }
  return shown;
}

std::string escapedBytes(std::string_view text) {
  // Valid UTF-8 comes back as is, backslashes included.
  if (isValidUtf8(text)) return std::string(text);
  std::string escaped;
  escaped.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = characterLength(text.substr(i));
    if (length == 0) {
      escaped += hexByte(static_cast<unsigned char>(text[i]));
      ++i;
    } else if (text[i] == '\\') {
      escaped += "\\\\";
      ++i;
    } else {
      escaped += text.substr(i, length);
      i += length;
    }
  }
  return escaped;
}
