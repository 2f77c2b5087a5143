/*
 * Strips ".bsp" from the map's file name, so ".../maps/dm7.bsp" gives "dm7".
 */
#include "project/WorkName.h"

#include "package/PathText.h"
#include "project/TextReplace.h"

std::string workNameFromMapPath(std::string_view mapPath) {
  return replaceAll(lastPathComponent(mapPath), ".bsp", "");
}
