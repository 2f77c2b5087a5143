#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/EnvironmentVariable.h"
#include "support/TemporaryFolder.h"

// A program folder in `scratch` that no window should work in, as each system
// has one (Linux: one nobody may write in; Windows: one below "Program
// Files"), with the per-user data folder set to `data` while it lives.
class UnsuitableProgramFolder {
 public:
  UnsuitableProgramFolder(const TemporaryFolder& scratch, const TemporaryFolder& data);

  std::string program;
  std::string workFolder;  // where the window works instead
  std::string reason;      // as the window words it

 private:
  std::vector<std::unique_ptr<ScopedEnvironmentVariable>> variables_;
};
