/*
 * Lists a folder's entries other than . and .., giving each the kind of the file it leads to and
 * flagging symbolic links apart.
 */
#include "io/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "io/FileError.h"
#include "io/PathText.h"

namespace {

FolderEntry entryFor(const std::string& folder, std::string name) {
  const std::string path = joinedPath(folder, name);
  FolderEntry entry{std::move(name)};
  struct stat status {};
  // lstat sees the link itself; the stat below follows it, so a link to a folder is a Folder with
  // link set.
  entry.link = ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
  // A broken link or unreadable entry keeps its default kind.
  if (::stat(path.c_str(), &status) != 0) return entry;
  if (S_ISREG(status.st_mode)) entry.kind = FolderEntry::Kind::File;
  if (S_ISDIR(status.st_mode)) entry.kind = FolderEntry::Kind::Folder;
  return entry;
}

}  // namespace

std::vector<FolderEntry> listFolder(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing) throw FileError("could not read the folder", folder, systemReason(errno));
  std::vector<FolderEntry> entries;
  for (;;) {
    // Cleared each pass because readdir returns null both at the end and on error, and entryFor's
    // stat calls may leave errno set.
    errno = 0;
    const dirent* entry = ::readdir(listing.get());
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(entryFor(folder, std::move(name)));
  }
  if (errno != 0) throw FileError("could not read the folder", folder, systemReason(errno));
  return entries;
}
