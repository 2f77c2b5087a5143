#pragma once

#include <string>

#include "makepk3/PackJob.h"
#include "projectfile/Project.h"

// The job that builds what a project holds, in appDir, its arena file from
// `arena`; custom files, when the project packs them, as CustomFilesChoice's
// defaults choose them; the build tells what the package lacks in `remedies`.
PackJob packJobFor(const Project& project, const std::string& appDir, ArenaSource arena, Remedies remedies);
