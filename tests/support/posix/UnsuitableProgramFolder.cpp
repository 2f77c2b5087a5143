#include "support/DiskFiles.h"
#include "support/UnsuitableProgramFolder.h"

// A trailing "/" in $XDG_DATA_HOME is no part of the folder's name.
UnsuitableProgramFolder::UnsuitableProgramFolder(const TemporaryFolder& scratch, const TemporaryFolder& data)
    : program(scratch.filePath("bin")), workFolder(data.path() + "/cratewright"), reason("is not writable") {
  makeFolders(program);
  makeReadOnly(program);
  variables_.push_back(std::make_unique<ScopedEnvironmentVariable>("XDG_DATA_HOME", data.path() + "/"));
}
