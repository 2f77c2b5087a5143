#pragma once

#include <cstdint>
#include <string>

#include "io/Descriptor.h"

// The system calls DiskFileSystem is made of, one source file for each system.

// A modification time to the nanosecond, as both systems keep one.
struct FileTime {
  std::int64_t seconds = 0;  // since 1970-01-01 00:00 UTC
  std::int64_t nanoseconds = 0;
};

FileTime modifiedTime(const Descriptor& file);
void setModifiedTime(const Descriptor& file, FileTime time);
// Of the file at path itself, never of what a link there points to.
void setModifiedTime(const std::string& path, FileTime time);

// Copies what is left of `from` into `to`, the system copying where it can.
void copyContents(const Descriptor& from, const Descriptor& to);
// The same through a buffer of our own, where the system cannot.
void copyThroughBuffer(const Descriptor& from, const Descriptor& to);

// Creates the folder and its missing parents; an existing folder is fine.
void createFolders(const std::string& path);
