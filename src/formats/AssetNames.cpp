#include "formats/AssetNames.h"

#include <algorithm>
#include <array>

#include "text/NameKey.h"

namespace {

// The game's image loader knows no other formats, whatever extension a name is written with.
constexpr std::array<std::string_view, 2> kImageExtensions{".tga", ".jpg"};
constexpr std::array<std::string_view, 3> kSoundExtensions{".wav", ".mp3", ".ogg"};

// The name under its own extension when that is one of `extensions`, then
// under each of the others in place of whatever extension it has.
template <std::size_t Count>
std::vector<std::string> candidatesAmong(std::string_view name, const std::array<std::string_view, Count>& extensions) {
  std::vector<std::string> candidates;
  const std::string ownExtension = nameKey(extensionOf(name));
  if (std::find(extensions.begin(), extensions.end(), ownExtension) != extensions.end()) {
    candidates.emplace_back(name);
  }
  const std::string_view stem = withoutExtension(name);
  for (const std::string_view extension : extensions) {
    if (extension != ownExtension) candidates.push_back(std::string(stem) + std::string(extension));
  }
  return candidates;
}

}  // namespace

std::string withSlashes(std::string_view name) {
  std::string result(name);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

std::string gamePath(std::string_view name) {
  std::string path = withSlashes(name);
  path.erase(0, path.find_first_not_of('/'));
  return path;
}

std::string_view extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const auto folder = name.find_last_of("/\\");
  if (folder != std::string_view::npos && folder > dot) return {};
  return name.substr(dot);
}

std::string_view withoutExtension(std::string_view name) {
  return name.substr(0, name.size() - extensionOf(name).size());
}

std::vector<std::string> imageCandidates(std::string_view name) {
  return candidatesAmong(name, kImageExtensions);
}

std::vector<std::string> soundCandidates(std::string_view name) {
  return candidatesAmong(name, kSoundExtensions);
}
