/*
 * Builds a PackJob from a saved project: the request copies the project's fields, leaving the
 * arena script empty for the build to fill from the arena source. Custom files are looked for only
 * when the project asks, with CustomFilesChoice's defaults.
 */
#include "makepk3/ProjectJob.h"

#include <utility>

PackJob packJobFor(const Project& project, const std::string& appDir, ArenaSource arena, Remedies remedies) {
  PackJob job{.request = {.App_Dir = appDir,
                          .Work_Name = project.workName,
                          .SS_File = project.screenshot,
                          .BSP_File = project.map,
                          .arenaScript = {},
                          .deleteDuplicates = project.deleteDuplicates,
                          .level = project.level},
              .arena = std::move(arena),
              .customFiles = {},
              .remedies = std::move(remedies)};
  if (project.packCustomFiles) job.customFiles = CustomFilesChoice{};
  return job;
}
