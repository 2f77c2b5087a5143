/*
 * Makes unusual entries at a path on POSIX: a named pipe, a link to a device, a loop of two links,
 * and entries with every permission taken away. Each returns the entry, or nothing where it cannot
 * be had.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/DiskFiles.h"
#include "support/OddFiles.h"

namespace {

void check(bool done, const std::string& action, const std::string& path) {
  if (!done) throw std::runtime_error("could not " + action + " \"" + path + "\": " + std::strerror(errno));
}

}  // namespace

std::optional<OddFile> makePipe(const std::string& path) {
  check(::mkfifo(path.c_str(), 0644) == 0, "make a pipe at", path);
  return OddFile{path};
}

std::optional<OddFile> deviceInPlaceOf(const std::string& path) {
  check(::symlink("/dev/null", path.c_str()) == 0, "link /dev/null at", path);
  return OddFile{path};
}

std::optional<OddFile> makeLinkLoop(const std::string& path) {
  // The path links to a second path that links back, so resolving either never ends.
  const std::string other = path + ".other";
  check(::symlink(other.c_str(), path.c_str()) == 0, "make a link at", path);
  check(::symlink(path.c_str(), other.c_str()) == 0, "make a link at", other);
  return OddFile{path};
}

std::optional<OddFile> makeUnreadable(const std::string& path, std::string_view bytes) {
  // Root reads regardless of permissions, so under root no unreadable file is made and the caller
  // gets nothing.
  if (::geteuid() == 0) return std::nullopt;
  writeFile(path, bytes);
  check(::chmod(path.c_str(), 0) == 0, "take the permissions of", path);
  return OddFile{path};
}

std::optional<OddFile> makeUnenterable(const std::string& path) {
  if (::geteuid() == 0) return std::nullopt;
  check(::chmod(path.c_str(), 0) == 0, "take the permissions of", path);
  // The deleter gives the folder its permissions back when the last copy goes, so it can be
  // entered and removed again.
  return OddFile{path, std::shared_ptr<void>(nullptr, [path](void*) { ::chmod(path.c_str(), 0700); })};
}

std::optional<OddFile> makeHeldOpen(const std::string&, std::string_view) {
  return std::nullopt;
}
