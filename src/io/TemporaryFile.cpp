/*
 * Makes a temporary file beside its target with mkostemp. The name is a dot, the target's name, a
 * marker and six random characters. The expected order is construct, write through the descriptor,
 * then commit. commit sets the mode, optionally flushes, closes and renames over the target.
 * Without a commit, the destructor unlinks the temporary. removeLeftovers scans the target's
 * folder for names of the same pattern and unlinks them.
 */
#include "io/TemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "io/FileError.h"
#include "io/PathText.h"

namespace {

constexpr char kMarker[] = ".cratewright-";
constexpr std::size_t kUniqueLength = 6;  // mkstemp's "XXXXXX"

std::string prefixFor(const std::string& target) {
  return "." + lastPathComponent(target) + kMarker;
}

mode_t modeFor(const std::string& target) {
  struct stat info {};
  // An existing target passes on all its permission bits, setuid and sticky included.
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  // The umask can only be read by setting it, so it is set to 0 and restored at once. A mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool startsWithUniquePart(std::string_view text) {
  return text.size() >= kUniqueLength && std::all_of(text.begin(), text.begin() + kUniqueLength, [](char c) {
           return std::isalnum(static_cast<unsigned char>(c));
         });
}

// Ours: the prefix and mkstemp's random part, then for each temporary written
// through a temporary of its own (libzip writes an archive that way) a "." and
// another random part.
bool isTemporaryOf(std::string_view name, std::string_view prefix) {
  // With prefix ".dm1.bsp.cratewright-", ".dm1.bsp.cratewright-Ab12Cd.Xy34Zw" matches.
  // ".dm1.bsp.cratewright-Ab12Cd.tmp" does not, because "tmp" is shorter than six characters and
  // ".tmp" is left over.
  if (!name.starts_with(prefix)) return false;
  std::string_view rest = name.substr(prefix.size());
  if (!startsWithUniquePart(rest)) return false;
  rest.remove_prefix(kUniqueLength);
  while (rest.starts_with('.') && startsWithUniquePart(rest.substr(1))) rest.remove_prefix(1 + kUniqueLength);
  return rest.empty();
}

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

TemporaryFile::TemporaryFile(std::string target) : target_(std::move(target)) {
  // path_ is mkostemp's template, and its X's are overwritten in place through data().
  path_ = parentFolder(target_) + "/" + nameFor(target_);
  fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    // Cleared so the destructor does not unlink the unreplaced template name.
    path_.clear();
    fail(errno);
  }
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  // After a commit the temporary's name has become the target, so only uncommitted temporaries are
  // unlinked.
  if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
}

void TemporaryFile::fail(int errorNumber) const {
  throw FileError("could not write", target_, systemReason(errorNumber));
}

void TemporaryFile::closeFile() {
  if (fd_ < 0) return;
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0) fail(errno);
}

void TemporaryFile::commit(bool durable) {
  // The mode is set before the rename, so the target never appears with mkostemp's 0600.
  if (::chmod(path_.c_str(), modeFor(target_)) != 0) fail(errno);
  if (durable) {
    // When the descriptor was already closed, the file is reopened read-only just to flush it.
    const int file = fd_ >= 0 ? fd_ : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    const int result = file < 0 ? -1 : ::fsync(file);
    // errno is saved because the close below can overwrite it.
    const int error = errno;
    if (file != fd_ && file >= 0) ::close(file);
    if (result != 0) fail(error);
  }
  // Closing before the rename lets an error reported only at close fail the commit while the
  // target is still untouched.
  closeFile();
  if (::rename(path_.c_str(), target_.c_str()) != 0) fail(errno);
  // Set only after the rename succeeds. Any earlier failure leaves the destructor to remove the
  // temporary.
  committed_ = true;
}

void TemporaryFile::removeLeftovers(const std::string& target) {
  const std::string folder = parentFolder(target);
  const std::string prefix = prefixFor(target);
  const std::unique_ptr<DIR, CloseFolder> listing(::opendir(folder.c_str()));
  if (!listing) return;  // no folder, no leftovers
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (isTemporaryOf(name, prefix)) ::unlink((folder + "/" + name).c_str());
  }
}

std::string TemporaryFile::nameFor(const std::string& target) {
  // "maps/dm1.bsp" gives ".dm1.bsp.cratewright-XXXXXX".
  return prefixFor(target) + std::string(kUniqueLength, 'X');
}
