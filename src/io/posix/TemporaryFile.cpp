/*
 * Writes to a uniquely named file beside the target, then renames it over the target on commit;
 * the destructor deletes it unless commit finished.
 */
#include "io/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/FileError.h"
#include "io/PathText.h"

namespace {

mode_t modeFor(const std::string& target) {
  struct stat info {};
  // An existing target keeps its permission bits, setuid, setgid and sticky included.
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  // umask can only be read by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TemporaryFile::TemporaryFile(std::string target) : target_(std::move(target)) {
  path_ = parentFolder(target_) + "/" + nameFor(target_);
  // mkostemp fills the trailing six characters in place, so path_ becomes the real name.
  const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
  if (fd < 0) {
    path_.clear();
    fail(systemReason(errno));
  }
  file_.emplace(fd, target_);
}

TemporaryFile::~TemporaryFile() {
  file_.reset();
  if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
}

void TemporaryFile::commit(bool durable) {
  // Set before the rename, so the target never appears with the temporary file's own mode.
  if (::chmod(path_.c_str(), modeFor(target_)) != 0) fail(systemReason(errno));
  if (durable) {
    std::optional<Descriptor> reopened;
    if (!file_) reopened.emplace(::open(path_.c_str(), O_RDONLY | O_CLOEXEC), target_);
    const Descriptor& flushed = file_ ? *file_ : *reopened;
    if (!flushed.isOpen() || ::fsync(flushed.native()) != 0) fail(systemReason(errno));
  }
  closeFile();
  // rename replaces the target in one step: readers see the old file or the whole new one.
  if (::rename(path_.c_str(), target_.c_str()) != 0) fail(systemReason(errno));
  committed_ = true;
}
