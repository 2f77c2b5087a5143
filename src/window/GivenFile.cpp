/*
 * Sorts a path by its ending, compared through nameKey, into map, screenshot, project or other.
 * Also words the log line for a path taken as none of these.
 */
#include "window/GivenFile.h"

#include "projectfile/Project.h"
#include "text/NameKey.h"

GivenFileKind givenFileKind(std::string_view path) {
  // The project pattern is "*.cwproj": its extension is what follows the star.
  const std::string_view projectExtension = std::string_view(kProjectPattern).substr(1);
  const std::string key = nameKey(path);
  if (key.ends_with(".bsp")) return GivenFileKind::Map;
  if (key.ends_with(".jpg")) return GivenFileKind::Screenshot;
  if (key.ends_with(projectExtension)) return GivenFileKind::Project;
  return GivenFileKind::Other;
}

std::string notTakenLine(const std::string& path) {
  return "Not opened: \"" + path + "\" is no map (.bsp), screenshot (.jpg) or project (.cwproj).";
}
