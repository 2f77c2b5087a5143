#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/SparseFile.h"

// A file grown by ftruncate holds no blocks for its new length.
void resizeSparse(const std::string& path, std::uint64_t size) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const bool resized = file >= 0 && ::ftruncate(file, static_cast<off_t>(size)) == 0;
  const int error = errno;
  if (file >= 0) ::close(file);
  if (!resized) throw std::runtime_error("could not resize \"" + path + "\": " + std::strerror(error));
}
