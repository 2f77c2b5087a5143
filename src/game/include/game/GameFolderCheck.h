#pragma once

#include <string>
#include <vector>

// The check over the game's data folder as the window shows it.
struct GameFolderCheck {
  // A line that says what is checked, each finding, and the summary; or why
  // the folder cannot be checked.
  std::vector<std::string> lines;
  // The report as one page with the maps' levelshots (see reportPage); empty
  // when the folder cannot be checked.
  std::string page;
};
GameFolderCheck checkGameFolder(const std::string& dataFolder);
