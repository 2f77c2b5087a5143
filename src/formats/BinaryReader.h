#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether [offset, offset + length) lies inside `size` bytes; negative values never do.
bool spanInside(std::int64_t size, std::int64_t offset, std::int64_t length);

// Little-endian fields of a binary file held in memory. Every read is checked
// against the end of the bytes, so a lying offset cannot read past them.
class BinaryReader {
 public:
  explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool holds(std::int64_t offset, std::int64_t length) const {
    return spanInside(static_cast<std::int64_t>(bytes_.size()), offset, length);
  }
  // Throws BadInput naming `what` when the field lies past the end.
  std::int32_t int32(std::int64_t offset, std::string_view what) const;
  std::string_view bytes(std::int64_t offset, std::int64_t length, std::string_view what) const;

 private:
  std::string_view bytes_;
};

// Maps and models name shaders in fields of 64 bytes, NUL-terminated.
inline constexpr std::int64_t kNameFieldBytes = 64;

// The text of such a name field up to its NUL. Throws BadInput naming `what`
// when the field holds no NUL (a name of 64 characters or more).
std::string nameField(std::string_view field, const std::string& what);
