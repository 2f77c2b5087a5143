#pragma once

#include "build/BuildRequest.h"
#include "build/FileSystem.h"
#include "build/ZipArchiver.h"
#include "project/ScreenshotPreview.h"
#include "shell/P1.h"

// The "Make PK3" action: stages the three files, then packs them. A failed step
// ends the build with one log line saying what failed, where and why.
void runBuild(const BuildRequest& request, FileSystem& files, ZipArchiver& zip, ScreenshotPreview& preview, P1& log);
