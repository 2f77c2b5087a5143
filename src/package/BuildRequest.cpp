#include "package/BuildRequest.h"

#include "io/PathText.h"

// Joined with nothing between: "textures/base/" and "src/wall.tga" give "textures/base/wall.tga".
std::string ExtraEntry::entryName() const {
  return archiveFolder + lastPathComponent(source);
}
