/*
 * For messages: the program quoted, with its working folder when given.
 */
#include "support/RunProgram.h"

std::string describedCall(const ProgramCall& call) {
  const std::string program = "\"" + call.program + "\"";
  return call.workingFolder.empty() ? program : program + " in \"" + call.workingFolder + "\"";
}
