#pragma once

// Python's own zip reader, independent of libzip: a package as a loader would
// see it (see read_package.py).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "support/RunProgram.h"

inline nlohmann::json inspectPackage(const std::string& path) {
  const ProgramRun run = runProgram({.program = "python3", .arguments = {TEST_SOURCE_DIR "/read_package.py", path}});
  if (run.status != 0) throw std::runtime_error("read_package.py could not read \"" + path + "\": " + run.err);
  return nlohmann::json::parse(run.out);
}
