#pragma once

#include <functional>
#include <string>
#include <vector>

#include "log/BuildLog.h"

// What the log says of a package just written, after its "Result:" line.
struct WrittenPackageReview {
  std::vector<TaggedLine> lines;  // the check's findings, notes, and what the package lacks
  bool hasErrors = false;         // the check finds that the game cannot use all of it
};

// A file packed beside the three members, e.g. a custom texture.
struct ExtraEntry {
  std::string source;
  std::string entryName;  // its whole name in the package, e.g. "textures/mymap/wall.tga"
};

// Everything one build reads. Build it with designated initializers
// (`BuildRequest{.App_Dir = …, .Work_Name = …}`) so two paths cannot swap unseen.
struct BuildRequest {
  std::string App_Dir;      // holds the staging tree and the PK3 folder
  std::string Work_Name;    // base name of every staged and packed file
  std::string SS_File;      // the screenshot to copy
  std::string BSP_File;     // the map to copy
  std::string arenaScript;  // the arena file's bytes, already in the game's code page
  bool deleteDuplicates = false;
  // The staged arena script of this work name is the project's own, which the
  // build is made from: replaced like a duplicate, with a line that says so.
  bool stagedArenaIsProjects = false;
  int level = 1;  // 1 to 9, as "CMP1" to "CMP9"
  // Packed after the three members, in this order. Braced so that designated
  // initializers may leave it out.
  std::vector<ExtraEntry> extras{};
  // Reads the package just written; never throws. Empty: no such reading.
  std::function<WrittenPackageReview(const std::string& package)> reviewPackage{};
  // What finding the extras found wanting (files missing, warnings), logged
  // after their "Packing" lines and before the result.
  std::vector<TaggedLine> extrasReport{};
};
