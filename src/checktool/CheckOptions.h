#pragma once

#include <string>
#include <variant>
#include <vector>

// What the command line asked for.
struct CheckOptions {
  std::vector<std::string> paths;  // packages and folders of packages, in load order
  std::vector<std::string> bases;  // the game's own archives and folders
  bool json = false;
  bool strict = false;  // warnings fail too
  bool crc = false;     // inflate every entry
  bool quiet = false;
};

enum class CheckInfo { Help, Version };

// A command line that cannot be run, with what is wrong with it.
struct CheckUsageError {
  std::string problem;
};

std::variant<CheckOptions, CheckInfo, CheckUsageError> parseCheckOptions(int argc, char* argv[]);

std::string checkUsage(const char* program);
