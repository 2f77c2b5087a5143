#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cmdline/ToolMain.h"

// What the command line asked for.
struct CheckOptions {
  std::vector<std::string> paths;  // packages and folders of packages, in load order
  std::vector<std::string> bases;  // the game's own archives and folders
  bool json = false;
  bool strict = false;  // warnings fail too
  bool crc = false;     // inflate every entry
  bool quiet = false;
  std::string html;  // where to write the report as a page, if anywhere
};

ParsedCommandLine<CheckOptions> parseCheckOptions(int argc, char* argv[]);

std::string checkUsage(std::string_view program);
