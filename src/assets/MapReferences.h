#pragma once

#include <string>
#include <vector>

#include "assets/AssetReference.h"
#include "formats/CompiledMap.h"

// The shaders the map draws with (used by a surface and not "nodraw") and its
// fogs, in record order. `mapFile` names the map in the reasons.
std::vector<AssetReference> surfaceReferences(const CompiledMap& map, const std::string& mapFile);

// The files the map's entities name: sounds, music, models, shader remaps.
// Throws BadInput when the entity text cannot be read.
std::vector<AssetReference> entityReferences(const CompiledMap& map, const std::string& mapFile);
