#pragma once

#include <string>

// Everything a press of "Make PK3" reads from the window and the project.
struct BuildRequest {
  std::string App_Dir;
  std::string Work_Name;
  std::string SS_File;
  std::string BSP_File;
  std::string arenaText;  // UTF-8, line breaks as the editor holds them
  bool deleteDuplicates = false;
  int level = 1;
};
