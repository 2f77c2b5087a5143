#pragma once

#include <unistd.h>

#include <optional>
#include <span>
#include <utility>

// An open file descriptor, closed on every way out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads until `into` is full or the file ends, carrying on after short reads
// and signals: at `offset` when given, else from the file's position. Returns
// the bytes read (fewer than asked only at the end of the file), or -1 with
// errno set.
ssize_t readFully(int fd, std::span<char> into, std::optional<off_t> offset = std::nullopt);
