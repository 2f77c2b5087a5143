/*
 * Places the program under a Programs folder that ProgramFiles points to, and points LOCALAPPDATA
 * at the data folder, so the program's folder counts as holding the system's programs until the
 * variables are restored.
 */
#include "support/DiskFiles.h"
#include "support/UnsuitableProgramFolder.h"

UnsuitableProgramFolder::UnsuitableProgramFolder(const TemporaryFolder& scratch, const TemporaryFolder& data)
    : program(scratch.filePath("Programs/Cratewright")),
      workFolder(data.path() + "\\Cratewright"),
      reason("holds the system's programs") {
  makeFolders(program);
  variables_.push_back(std::make_unique<ScopedEnvironmentVariable>("ProgramFiles", scratch.filePath("Programs")));
  variables_.push_back(std::make_unique<ScopedEnvironmentVariable>("LOCALAPPDATA", data.path()));
}
