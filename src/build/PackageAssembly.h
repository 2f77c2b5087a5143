#pragma once

#include <string>

#include "build/BuildRequest.h"
#include "build/FileSystem.h"
#include "build/ZipArchiver.h"
#include "shell/P1.h"

std::string packagePath(const std::string& appDir, const std::string& workName);

// Adds the three staged files to the work name's package. Throws FileError when
// a step fails; additions made before it stay in the package.
void assemblePackage(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, P1& log);
