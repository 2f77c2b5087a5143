#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "io/FileSystem.h"
#include "package/BuildRequest.h"

// What a build would write, worked out without writing anything.
struct BuildPlan {
  struct File {
    std::string path;  // a staged file, or an entry's name inside the package
    std::uint64_t bytes;
  };
  std::vector<File> staged;   // in the order the build stages them
  std::vector<File> entries;  // in the order the build packs them
  std::string package;
};

// The plan, or the line that would end the build without a package (the same
// line the build itself gives).
std::variant<BuildPlan, std::string> planBuild(const BuildRequest& request, const FileSystem& files);
