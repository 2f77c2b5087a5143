#include "package/BuildRequest.h"

#include "project/PathText.h"

std::string ExtraEntry::entryName() const {
  return archiveFolder + lastPathComponent(source);
}
