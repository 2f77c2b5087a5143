#pragma once

// A data folder for the asset discovery's tests: the map in maps/, the files
// it may use beside it, and the game's own files in an archive or a folder.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "support/DiskFiles.h"
#include "support/MediaFiles.h"
#include "support/TemporaryFolder.h"
#include "zip/XZip.h"

using Lines = std::vector<std::string>;

// Where the game's own files of a case lie.
enum class Base { Archive, Folder, None };

inline std::string shaderBlock(const std::string& name, const std::string& body) {
  return name + "\n{\n" + body + "\n}\n";
}

inline std::string stageMapping(const std::string& image) {
  return "  {\n    map " + image + "\n    rgbGen identity\n  }";
}

// A data folder with the map in maps/, and the game's files beside it.
class DataFolder {
 public:
  DataFolder(const std::string& map, const Files& source, const Files& base, Base kind) {
    writeTree(sourceFolder(), source);
    writeTree(sourceFolder(), {{"maps/mymap.bsp", map}});
    if (kind == Base::Folder) {
      makeFolders(baseFolder());
      writeTree(baseFolder(), base);
      bases = Lines{baseFolder()};
    }
    if (kind == Base::Archive) {
      // The game's archive, found by default directly in the data folder.
      writeTree(root.filePath("unpacked"), base);
      XZip zip;
      for (const auto& [name, bytes] : base) {
        const std::size_t slash = name.rfind('/');
        zip.AddToArchive(root.filePath("unpacked/" + name), archivePath(), true,
                         slash == std::string::npos ? "" : name.substr(0, slash + 1), 1);
      }
      if (!base.empty()) zip.Finish();
    }
  }

  Discovery discover() const {
    return discoverAssets({.map = mapPath(), .sourceFolder = sourceFolder(), .bases = bases, .workName = {}});
  }

  std::string sourceFolder() const { return root.filePath("baseq3"); }
  std::string baseFolder() const { return root.filePath("game"); }
  std::string archivePath() const { return root.filePath("baseq3/pak0.pk3"); }
  std::string mapPath() const { return root.filePath("baseq3/maps/mymap.bsp"); }
  std::string shotPath() const { return root.filePath("shot.jpg"); }

  // A screenshot beside the data folder, for the pack command.
  void writeShot() const { writeFile(shotPath(), jpegPicture(16, 16)); }

  TemporaryFolder root;
  std::optional<Lines> bases;
};

inline Lines entryPaths(const Discovery& found) {
  Lines paths;
  for (const AssetEntry& entry : found.entries) paths.push_back(entry.archivePath);
  return paths;
}

inline Lines unresolvedNames(const Discovery& found) {
  Lines names;
  for (const UnresolvedName& name : found.unresolved) {
    names.push_back(name.name + (name.mayBeStock ? " (may be stock)" : ""));
  }
  return names;
}

inline Lines joined(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline bool holds(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline bool holds(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// A shader of the map's own: a wall drawn with its lightmap and its picture.
inline const std::string kWall =
    shaderBlock("textures/mymap/wall", stageMapping("$lightmap") + "\n" + stageMapping("textures/mymap/wall_d.tga"));
