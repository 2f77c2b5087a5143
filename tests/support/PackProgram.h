#pragma once

// cratewright-pack as a script runs it: a process of its own, in the given
// working folder, with variables set over the test's own environment, its
// output read as text.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/RunProgram.h"
#include "support/TextLineEnds.h"

inline ProgramRun pack(std::vector<std::string> arguments, std::string workingFolder,
                       std::map<std::string, std::string> environment = {}) {
  return withTextLineEnds(runProgram({.program = PACK_PROGRAM,
                                      .arguments = std::move(arguments),
                                      .workingFolder = std::move(workingFolder),
                                      .environment = std::move(environment)}));
}
