/*
 * Bounds-checked reads over a file held in memory: bytes and int32 turn any span past the end into
 * a BadInput naming the field, and nameField cuts a fixed name field at its NUL.
 */
#include "BinaryReader.h"

#include "formats/BadInput.h"

bool spanInside(std::int64_t size, std::int64_t offset, std::int64_t length) {
  // Checks offset <= size first and then length <= size - offset, so offset + length is never
  // formed and cannot overflow; with size 100 and offset 96, length 4 fits and length 5 does not.
  return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

std::int32_t BinaryReader::int32(std::int64_t offset, std::string_view what) const {
  const std::string_view field = bytes(offset, 4, what);
  const auto byte = [&](int index) { return static_cast<std::uint32_t>(static_cast<unsigned char>(field[index])); };
  // The low byte comes first, so the bytes 01 02 00 00 give 513.
  return static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
}

std::string_view BinaryReader::bytes(std::int64_t offset, std::int64_t length, std::string_view what) const {
  if (length == 0) return {};  // an empty lump may name any offset
  if (!holds(offset, length)) {
    throw BadInput(std::string(what) + " (" + std::to_string(length) + " bytes at offset " + std::to_string(offset) +
                   ") lies outside the file of " + std::to_string(bytes_.size()) + " bytes");
  }
  return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::string nameField(std::string_view field, const std::string& what) {
  const auto end = field.find('\0');
  if (end == std::string_view::npos) {
    throw BadInput(what + " has a name of " + std::to_string(field.size()) + " characters or more (no NUL within its " +
                   std::to_string(field.size()) + " bytes)");
  }
  return std::string(field.substr(0, end));
}
