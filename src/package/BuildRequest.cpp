#include "package/BuildRequest.h"

#include "package/PathText.h"

std::string ExtraEntry::entryName() const {
  return archiveFolder + lastPathComponent(source);
}
