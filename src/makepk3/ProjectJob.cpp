#include "makepk3/ProjectJob.h"

#include <utility>

PackJob packJobFor(const Project& project, const std::string& appDir, ArenaSource arena,
                   std::string packCustomFilesHint) {
  PackJob job{.request = {.App_Dir = appDir,
                          .Work_Name = project.workName,
                          .SS_File = project.screenshot,
                          .BSP_File = project.map,
                          .arenaScript = {},
                          .deleteDuplicates = project.deleteDuplicates,
                          .level = project.level},
              .arena = std::move(arena),
              .customFiles = {},
              .packCustomFilesHint = std::move(packCustomFilesHint)};
  if (project.packCustomFiles) job.customFiles = CustomFilesChoice{};
  return job;
}
