#include "inputs/WorkName.h"

#include "io/PathText.h"
#include "text/NameKey.h"

std::string workNameFromMapPath(std::string_view mapPath) {
  // The name Windows keeps, not its 8.3 short form, and every ".bsp" in any
  // case: the work name names the package and the map in the game's menus.
  const std::string name = storedFileName(std::string(mapPath));
  constexpr std::string_view kExtension = ".bsp";
  std::string workName;
  std::size_t at = 0;
  while (at < name.size()) {
    if (nameKey(std::string_view(name).substr(at, kExtension.size())) == kExtension) {
      at += kExtension.size();
    } else {
      workName += name[at++];
    }
  }
  return workName;
}
