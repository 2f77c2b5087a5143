/*
 * Builds a GameData for each side of discovery. The source is one data folder, and the base is a
 * list of folders and archives. Each GameData holds a file index and the text of its shader
 * scripts, which are the .shader files directly in the shader folder. Scripts that are too large
 * or are not regular files are reported and left unread. A folder or archive that holds the map
 * being checked leaves a warning and is not used as the game's: a folder's loose files are
 * excluded and its archives are still checked, while an archive is dropped whole.
 */
#include "GameData.h"

#include <algorithm>
#include <filesystem>

#include "formats/AssetNames.h"
#include "formats/ShaderScript.h"
#include "io/DiskFileSystem.h"
#include "io/FileStatus.h"
#include "io/RegularFile.h"
#include "text/NameKey.h"
#include "zip/ZipListing.h"

namespace {

// Gives the message for a script too large to read, with its size in bytes.
std::string tooLarge(const std::string& path, std::uint64_t size) {
  return path + " is " + std::to_string(size) + " bytes, far more than any shader script, so it is not read";
}

void addScriptsFromFolder(GameData& data, const FileIndex& files, std::string_view shaderFolder) {
  const DiskFileSystem disk;
  // Shader scripts held as pipes, devices or dangling links are reported as unread.
  for (const FileIndex::File& odd : files.notFilesIn(shaderFolder)) {
    if (!isShaderScript(odd.path, shaderFolder)) continue;
    data.unread.push_back(placeOfFile(odd.location, odd.path) + " " + kNotARegularFile + ", so it is not read");
  }
  for (const FileIndex::File& file : files.filesIn(shaderFolder)) {
    if (!isShaderScript(file.path, shaderFolder)) continue;
    const std::string path = placeOfFile(file.location, file.path);
    // The size is checked before reading, so a script over kLargestShaderScript is never loaded
    // into memory.
    if (const std::uint64_t size = disk.length(path); size > kLargestShaderScript) {
      data.unread.push_back(tooLarge(path, size));
      continue;
    }
    // Each script keeps its path, its location and its full bytes.
    data.scripts.push_back({file.path, file.location, disk.readAll(path)});
  }
}

std::string notStock(const std::string& location, std::string_view ownMap, std::string_view leftOut) {
  return location + " holds " + std::string(ownMap) + ": its " + std::string(leftOut) +
         " are this map's, not the game's own, so they are not used as base";
}

void addArchive(GameData& data, const std::string& archive, std::string_view shaderFolder, std::string_view ownMap) {
  // The filter and the cap let listZip read only the shader scripts within the size limit and list
  // the larger ones separately.
  ZipListing listing = listZip(
      archive, [&](std::string_view name) { return isShaderScript(name, shaderFolder); }, kLargestShaderScript);
  const std::string ownKey = nameKey(ownMap);
  // An archive that holds the map being checked adds nothing, neither files nor scripts, and
  // leaves one warning instead.
  if (std::any_of(listing.names.begin(), listing.names.end(),
                  [&](const std::string& name) { return nameKey(name) == ownKey; })) {
    data.warnings.push_back(notStock(archive, ownMap, "files"));
    return;
  }
  // Names are stored with "/" separators, the form the index keys use.
  for (std::string& name : listing.names) data.files.add(withSlashes(name), archive);
  for (const auto& [name, size] : listing.tooLarge) data.warnings.push_back(tooLarge(placeOfFile(archive, name), size));
  for (ZipListing::Entry& script : listing.read) {
    data.scripts.push_back({withSlashes(script.name), archive, std::move(script.bytes)});
  }
}

}  // namespace

// Example with the folder "scripts": "scripts/base.shader" is a script, but "scripts/sub/a.shader"
// is not, because only direct children count.
bool isShaderScript(std::string_view path, std::string_view shaderFolder) {
  const std::string key = nameKey(path);
  const std::string folder = std::string(shaderFolder) + "/";
  return key.starts_with(folder) && key.find('/', folder.size()) == std::string::npos && key.ends_with(".shader");
}

GameData loadSource(const std::string& folder, std::string_view shaderFolder) {
  GameData data;
  // Adding the folder lists only its top level; the shader folder is read when
  // addScriptsFromFolder asks for it.
  data.files.addFolder(folder);
  addScriptsFromFolder(data, data.files, shaderFolder);
  return data;
}

GameData loadBase(const std::vector<std::string>& paths, std::string_view shaderFolder, std::string_view ownMap) {
  GameData data;
  for (const std::string& path : paths) {
    if (isFolder(path)) {
      // Maps are often compiled inside the game's folder: then its loose files
      // are the mapper's, and only its archives are the game's.
      FileIndex loose;
      loose.addFolder(path);
      if (loose.contains(ownMap)) {
        data.warnings.push_back(notStock(path, ownMap, "loose files"));
      } else {
        // The folder is added to the base index on its own, so its subfolders are read there only
        // when a lookup needs them.
        data.files.addFolder(path);
        addScriptsFromFolder(data, loose, shaderFolder);
      }
      // The folder's archives are checked one by one even when its loose files were excluded.
      for (const std::string& archive : archivesIn(path)) addArchive(data, archive, shaderFolder, ownMap);
    } else {
      // A path that is not a folder is taken to be an archive.
      addArchive(data, path, shaderFolder, ownMap);
    }
  }
  return data;
}
