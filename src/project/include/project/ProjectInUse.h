#pragma once

#include <string>

// The project the window opened or saved last, with the work name it holds.
struct ProjectInUse {
  std::string path;  // empty: none
  std::string workName;

  // Whether a build of the work name is this project's, so that its staged
  // arena script is the project's own to replace.
  bool builds(const std::string& name) const { return !path.empty() && name == workName; }
};
