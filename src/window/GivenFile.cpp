#include "window/GivenFile.h"

#include <algorithm>
#include <cctype>

#include "projectfile/Project.h"

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char wanted, char given) {
                      return std::tolower(static_cast<unsigned char>(given)) == static_cast<unsigned char>(wanted);
                    });
}

}  // namespace

GivenFileKind givenFileKind(std::string_view path) {
  // The project pattern is "*.cwproj": its extension is what follows the star.
  const std::string_view projectExtension = std::string_view(kProjectPattern).substr(1);
  if (endsWithIgnoringCase(path, ".bsp")) return GivenFileKind::Map;
  if (endsWithIgnoringCase(path, ".jpg")) return GivenFileKind::Screenshot;
  if (endsWithIgnoringCase(path, projectExtension)) return GivenFileKind::Project;
  return GivenFileKind::Other;
}

std::string notTakenLine(const std::string& path) {
  return "Not opened: \"" + path + "\" is no map (.bsp), screenshot (.jpg) or project (.cwproj).";
}
