/*
 * Carries out the disk helpers on std::filesystem and file streams, turning every failure into a
 * std::runtime_error whose text names the action, the path and a reason. Paths come in as UTF-8
 * text and pass through fileSystemPath before any call, and filesBelow turns found paths back with
 * utf8Path. Filesystem calls go through checked, which hands each call an error_code and throws
 * when it is set. Stream calls clear errno first and read it back through lastReason when they
 * fail.
 */
#include "support/DiskFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "io/PathText.h"

namespace {

namespace fs = std::filesystem;

// The message reads, for example, could not read "a/b.txt": is a folder.
[[noreturn]] void fail(const std::string& action, const std::string& path, const std::string& reason) {
  throw std::runtime_error("could not " + action + " \"" + path + "\": " + reason);
}

// The streams keep no reason of their own; the C library leaves it in errno.
std::string lastReason() {
  return errno != 0 ? std::strerror(errno) : "unknown error";
}

// Runs a std::filesystem call that reports through an error_code.
template <class Call>
auto checked(const char* action, const std::string& path, Call call) {
  std::error_code error;
  // The call gets the converted path and the error_code and returns its result, which checked
  // passes back; calls with nothing to return give true, since a void result could not be stored.
  auto result = call(fileSystemPath(path), error);
  if (error) fail(action, path, error.message());
  return result;
}

}  // namespace

std::string fileBytes(const std::string& path) {
  // A folder is refused up front with its own reason, before any stream is opened on it.
  if (checked("read", path, [](const fs::path& p, std::error_code& e) { return fs::is_directory(p, e); })) {
    fail("read", path, "is a folder");
  }
  // Cleared so that a failure below reports this open's errno and not one left over from an
  // earlier call.
  errno = 0;
  std::ifstream file(fileSystemPath(path), std::ios::binary);
  if (!file) fail("read", path, lastReason());
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Reading to the end sets only eofbit; bad() catches a read that failed partway.
  if (file.bad()) fail("read", path, lastReason());
  return bytes;
}

namespace {

void writeOpened(const std::string& path, std::string_view bytes, std::ios::openmode mode) {
  errno = 0;
  std::ofstream file(fileSystemPath(path), std::ios::binary | mode);
  if (!file) fail("write", path, lastReason());
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, and a failed flush or close sets failbit, so the check
  // after it catches write errors the write call alone would not show.
  file.close();
  if (!file) fail("write", path, lastReason());
}

}  // namespace

void writeFile(const std::string& path, std::string_view bytes) {
  writeOpened(path, bytes, std::ios::trunc);
}

void appendToFile(const std::string& path, std::string_view bytes) {
  writeOpened(path, bytes, std::ios::app);
}

void writeTree(const std::string& folder, const Files& files) {
  for (const auto& [relative, bytes] : files) {
    const std::string path = folder + "/" + relative;
    // Parent folders come first: "maps/a.bsp" under folder F makes F/maps, then writes the file.
    makeFolders(parentFolder(path));
    writeFile(path, bytes);
  }
}

std::vector<std::string> filesBelow(const std::string& folder) {
  const fs::path root = fileSystemPath(folder);
  std::vector<std::string> files;
  std::error_code error;
  // The error_code forms end the loop at the first failure, which is thrown after the loop instead
  // of being skipped.
  for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
    // symlink_status does not follow links, so a link to a folder is listed like a file rather
    // than skipped.
    if (entry->symlink_status().type() == fs::file_type::directory) continue;
    // Joined with "/" whatever the system's separator.
    std::string relative;
    // Root /t and entry /t/a/b.txt give "a/b.txt".
    for (const fs::path& part : entry->path().lexically_relative(root)) {
      relative += (relative.empty() ? "" : "/") + utf8Path(part);
    }
    files.push_back(relative);
  }
  if (error) fail("list the files below", folder, error.message());
  // Sorted so the result does not depend on the order the system lists entries in.
  std::sort(files.begin(), files.end());
  return files;
}

bool existsOnDisk(const std::string& path) {
  return checked("look at", path, [](const fs::path& p, std::error_code& e) { return fs::exists(p, e); });
}

bool isEmptyFolder(const std::string& path) {
  return checked("look into", path, [](const fs::path& p, std::error_code& e) { return fs::is_empty(p, e); });
}

std::uintmax_t fileSize(const std::string& path) {
  return checked("look at", path, [](const fs::path& p, std::error_code& e) { return fs::file_size(p, e); });
}

void resizeFile(const std::string& path, std::uintmax_t size) {
  checked("resize", path, [&](const fs::path& p, std::error_code& e) {
    fs::resize_file(p, size, e);
    return true;
  });
}

void makeFolders(const std::string& path) {
  checked("create the folder", path,
          [](const fs::path& p, std::error_code& e) { return fs::create_directories(p, e); });
}

void removeFile(const std::string& path) {
  checked("remove", path, [](const fs::path& p, std::error_code& e) { return fs::remove(p, e); });
}

void removeTree(const std::string& path) {
  checked("remove", path, [](const fs::path& p, std::error_code& e) { return fs::remove_all(p, e); });
}

void makeReadOnly(const std::string& path) {
  checked("make read-only", path, [](const fs::path& p, std::error_code& e) {
    // Write permission goes for owner, group and others; isReadOnly looks at the owner's write bit
    // only.
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, e);
    return true;
  });
}

bool isReadOnly(const std::string& path) {
  const fs::perms permissions =
      checked("look at", path, [](const fs::path& p, std::error_code& e) { return fs::status(p, e).permissions(); });
  return (permissions & fs::perms::owner_write) == fs::perms::none;
}

void setModificationTime(const std::string& path, std::chrono::sys_seconds time) {
  checked("set the time of", path, [&](const fs::path& p, std::error_code& e) {
    // file_clock::from_sys turns the system-clock time into the clock last_write_time takes.
    fs::last_write_time(p, std::chrono::file_clock::from_sys(time), e);
    return true;
  });
}
