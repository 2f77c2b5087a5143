#pragma once

#include <string>

// What the handlers share: set by start-up and the pickers, read by the build.
struct ProjectState {
  std::string App_Dir;    // folder of the running program; staging tree and packages live here
  std::string BSP_File;   // the chosen map, as the dialog returned it
  std::string SS_File;    // the chosen screenshot, as the dialog returned it
  std::string Work_Name;  // base name of every staged and packed file
  // The map chosen when the screenshot was: the screenshot may show another
  // map when the map chosen since differs.
  std::string mapWhenScreenshotChosen{};
};
