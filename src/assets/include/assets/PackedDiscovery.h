#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "assets/FileSet.h"
#include "formats/CompiledMap.h"

struct CatalogedData;

// Discovery over packages instead of a data folder: which custom files a map
// in one of them uses, found exactly as discoverAssets finds them, with the
// packages standing for the data folder. The sets' shader scripts are parsed
// once, for every map looked up.
class PackedDiscovery {
 public:
  PackedDiscovery(const FileSet& packages, const FileSet& base);
  ~PackedDiscovery();

  // `entries` are the custom files the packages hold for the map; `unresolved`
  // what neither the packages nor the base hold. A name of the packages that the
  // base holds too is not an error here: the caller sees both sets. Never throws.
  Discovery discover(const CompiledMap& map, const std::string& mapName);

 private:
  const CatalogedData& dataFor(std::string_view shaderFolder);

  const FileSet& packages_;
  const FileSet& base_;
  std::map<std::string, std::unique_ptr<CatalogedData>, std::less<>> data_;  // by shader folder
};
