/*
 * Gathers output in pending_ and writes it to fd_ when a line ends, on sync and on destruction.
 * After the first failed write, its errno stays in failure_ and later text is dropped unwritten.
 */
#include "KeptFailureOutput.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

std::streamsize KeptFailureOutput::xsputn(const char* text, std::streamsize count) {
  const std::string_view added(text, static_cast<std::size_t>(count));
  pending_.append(added);
  if (added.find('\n') != std::string_view::npos) writePending();
  return count;
}

KeptFailureOutput::int_type KeptFailureOutput::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  pending_ += traits_type::to_char_type(character);
  if (character == '\n') writePending();
  return character;
}

int KeptFailureOutput::sync() {
  writePending();
  return 0;
}

void KeptFailureOutput::writePending() {
  // After a failure, rest starts empty, so nothing more is written.
  std::string_view rest = failure_ == 0 ? std::string_view(pending_) : std::string_view();
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    // A write cut short by a signal is retried.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      failure_ = errno;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  pending_.clear();
}
