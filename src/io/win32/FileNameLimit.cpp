#include "io/FileNameLimit.h"

// Every file system Windows writes to (NTFS, FAT32, exFAT, ReFS) takes names
// of 255 characters, whatever the folder.
std::size_t fileNameLimit(const std::string&) {
  return 255;
}
