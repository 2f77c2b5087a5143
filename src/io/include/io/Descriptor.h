#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the system hands out for an open file: a descriptor, or on Windows a handle.
#ifdef _WIN32
using NativeFile = void*;
#else
using NativeFile = int;
#endif

// An open file, closed on every way out of a scope. It keeps the path it
// stands for, so that every failure on it names the file.
class Descriptor {
 public:
  Descriptor(NativeFile file, std::string path) : file_(file), path_(std::move(path)) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  ~Descriptor();

  NativeFile native() const { return file_; }
  const std::string& path() const { return path_; }
  bool isOpen() const;
  // Closes it now. Throws FileError("could not write") when the system reports
  // a failure it kept until the close.
  void close();

 private:
  NativeFile file_;
  std::string path_;
};

// Reads until `into` is full or the file ends, carrying on after short reads:
// at `offset` when given, else from the file's position. Returns the bytes
// read, fewer than asked only at the end of the file. Throws FileError
// ("could not read" the file's path, and the system's reason).
std::size_t readFully(const Descriptor& file, std::span<char> into, std::optional<std::uint64_t> offset = std::nullopt);

// Writes all of `bytes` at the file's position. Throws FileError ("could not write").
void writeFully(const Descriptor& file, std::string_view bytes);

// The file's size now. Throws FileError ("could not read").
std::uint64_t fileSize(const Descriptor& file);
