#pragma once

#include <string>

// Everything one build reads. Build it with designated initializers
// (`BuildRequest{.App_Dir = …, .Work_Name = …}`) so two paths cannot swap unseen.
struct BuildRequest {
  std::string App_Dir;      // holds the staging tree and the PK3 folder
  std::string Work_Name;    // base name of every staged and packed file
  std::string SS_File;      // the screenshot to copy
  std::string BSP_File;     // the map to copy
  std::string arenaScript;  // the arena file's bytes, already in the game's code page
  bool deleteDuplicates = false;
  int level = 1;  // 1 to 9, as "CMP1" to "CMP9"
};
