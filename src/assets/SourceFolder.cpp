/*
 * Returns the folder above a "maps" folder holding the map: "maps/x.bsp" gives "." since the
 * parent of "maps" is empty, "q3/baseq3/maps/x.bsp" gives "q3/baseq3".
 */
#include "assets/SourceFolder.h"

#include <filesystem>

#include "io/PathText.h"
#include "text/NameKey.h"

std::optional<std::string> sourceFolderOfMap(const std::string& mapPath) {
  const std::filesystem::path folder = fileSystemPath(mapPath).parent_path();
  if (nameKey(utf8Path(folder.filename())) != "maps") return std::nullopt;
  const std::string above = utf8Path(folder.parent_path());
  return above.empty() ? "." : above;
}
