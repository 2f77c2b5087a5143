#pragma once

#include <string>
#include <vector>

// One step of why a file is needed: the map's record, entity or a script line.
struct ReasonLink {
  std::string file;  // the map's file name, or a script's or model's path in the package
  int line = 0;      // the line in a script; 0 for a binary record
  std::string what;
};
// From the map down to the file itself.
using ReasonChain = std::vector<ReasonLink>;

// A name something the game loads refers to.
struct AssetReference {
  enum class Kind {
    Shader,        // a shader script's block, or else an image of that name
    Image,         // tried with the image extensions
    Sound,         // tried with the sound extensions
    File,          // loaded by its exact name
    Model,         // a file whose MD3 surfaces name shaders
    OptionalFile,  // used when present, not missed when absent
  };
  Kind kind = Kind::File;
  std::string name;
  ReasonChain why;
};
