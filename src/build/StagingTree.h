#pragma once

#include <string>

#include "build/BuildRequest.h"
#include "build/FileSystem.h"
#include "project/ScreenshotPreview.h"
#include "shell/P1.h"

struct StagedPaths {
  std::string arena;
  std::string screenshot;
  std::string map;
};

StagedPaths stagedPaths(const std::string& appDir, const std::string& workName);

// Writes the arena script and copies the screenshot and map into the staging
// tree. Returns false when an arena script of the same name stopped the build.
// Throws FileError (or std::runtime_error for a missing input) when a step fails.
bool stageFiles(const BuildRequest& request, FileSystem& files, ScreenshotPreview& preview, P1& log);
