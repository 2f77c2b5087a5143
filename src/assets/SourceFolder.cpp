#include "assets/SourceFolder.h"

#include <filesystem>

#include "zip/EntryName.h"

std::optional<std::string> sourceFolderOfMap(const std::string& mapPath) {
  const std::filesystem::path folder = std::filesystem::path(mapPath).parent_path();
  if (nameKey(folder.filename().string()) != "maps") return std::nullopt;
  const std::string above = folder.parent_path().string();
  return above.empty() ? "." : above;
}
