#pragma once

#include <array>
#include <optional>
#include <string>

#include "io/FileSystem.h"
#include "log/BuildLog.h"
#include "package/BuildPaths.h"
#include "package/BuildRequest.h"
#include "work/WorkWatch.h"

// The order the build stages the members in.
inline constexpr std::array<Member, 3> kStagingOrder{Member::Arena, Member::Screenshot, Member::Map};

// The line that stops the build when a staged arena script of the same name is
// there and may not be replaced.
std::optional<std::string> arenaDuplicateStop(const BuildRequest& request, const FileSystem& files);

// The chosen input a member is copied from. Throws std::runtime_error when it
// was never chosen, and for the arena script, which is no copy.
const std::string& stagingSource(const BuildRequest& request, Member member);

// Writes the arena script and copies the screenshot and map into the staging
// tree. Returns the line that stopped the build at an arena duplicate. Throws
// (FileError, or std::runtime_error for an input never chosen) when a step
// fails. Sets screenshotStaged once the screenshot is in place. Between the
// files it is a safe point of the watch.
std::optional<std::string> stageFiles(const BuildRequest& request, FileSystem& files, BuildLog& log,
                                      const WorkWatch& watch, bool& screenshotStaged);
