#include "inputs/WorkName.h"

#include "io/PathText.h"
#include "text/TextReplace.h"

std::string workNameFromMapPath(std::string_view mapPath) {
  return replaceAll(lastPathComponent(mapPath), ".bsp", "");
}
