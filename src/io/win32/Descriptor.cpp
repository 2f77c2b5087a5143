/*
 * Owns a Windows file handle with the path named in error messages, and reads and writes through
 * it in pieces small enough for the 32-bit counts the calls take.
 */
#include "io/Descriptor.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "io/FileError.h"
#include "io/WindowsReason.h"

Descriptor::Descriptor(Descriptor&& other) noexcept
    : file_(std::exchange(other.file_, INVALID_HANDLE_VALUE)), path_(std::move(other.path_)) {}

// Swapping hands this object's old handle to other, which closes it when it is destroyed.
Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  std::swap(file_, other.file_);
  std::swap(path_, other.path_);
  return *this;
}

Descriptor::~Descriptor() {
  if (isOpen()) ::CloseHandle(file_);
}

bool Descriptor::isOpen() const {
  // Some calls fail with INVALID_HANDLE_VALUE and others with null, so both count as closed.
  return file_ != INVALID_HANDLE_VALUE && file_ != nullptr;
}

void Descriptor::close() {
  if (!isOpen()) return;
  // The handle is marked closed before the call, so a failed close is not tried again by the
  // destructor.
  if (!::CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE))) {
    throw FileError("could not write", path_, lastWindowsReason());
  }
}

namespace {

// One call moves at most this much: the counts are 32 bits wide.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

}  // namespace

std::size_t readFully(const Descriptor& file, std::span<char> into, std::optional<std::uint64_t> offset) {
  std::size_t got = 0;
  while (got < into.size()) {
    // For example, 3 GiB wanted is read as three calls of 1 GiB each.
    const auto wanted = static_cast<DWORD>(std::min(into.size() - got, kLargestCall));
    OVERLAPPED at{};
    // With an offset, each call reads at *offset + got, split into low and high 32 bits; without
    // one, the handle's own position moves on.
    if (offset) {
      const std::uint64_t position = *offset + got;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
    }
    DWORD some = 0;
    if (!::ReadFile(file.native(), into.data() + got, wanted, &some, offset ? &at : nullptr)) {
      const DWORD error = ::GetLastError();
      // End of file or a closed pipe ends the read early, so the count returned may be below
      // into.size().
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      throw FileError("could not read", file.path(), windowsReason(error));
    }
    if (some == 0) break;
    got += some;
  }
  return got;
}

void writeFully(const Descriptor& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestCall));
    DWORD written = 0;
    if (!::WriteFile(file.native(), bytes.data(), wanted, &written, nullptr)) {
      throw FileError("could not write", file.path(), lastWindowsReason());
    }
    // A partial write leaves the rest for the next pass.
    bytes.remove_prefix(written);
  }
}

std::uint64_t fileSize(const Descriptor& file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.native(), &size)) throw FileError("could not read", file.path(), lastWindowsReason());
  return static_cast<std::uint64_t>(size.QuadPart);
}
