#pragma once

#include <string>
#include <vector>

// The check over the game's data folder as the window's log shows it: a line
// that says what is checked, each finding, and the summary; or why the folder
// cannot be checked.
std::vector<std::string> gameFolderCheckLines(const std::string& dataFolder);
