#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// What a build needs to know of a file without opening it.
struct FileStatus {
  std::uint64_t size = 0;
  std::time_t modified = 0;  // seconds since 1970-01-01 00:00 UTC
};

// Throws FileError ("could not read" the path, and the system's reason).
FileStatus fileStatus(const std::string& path);

// Whether anything at all is at path; anything unreadable counts as absent.
bool pathExists(const std::string& path);

// Whether path is a folder (or a link to one); anything unreadable counts as none.
bool isFolder(const std::string& path);

// The path with every link, junction, "." and ".." resolved, as the system
// finds the file. Throws FileError ("could not find the real path of").
std::string realPath(const std::string& path);
