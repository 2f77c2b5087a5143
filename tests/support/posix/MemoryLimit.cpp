#include <string>
#include <utility>

#include "support/MemoryLimit.h"

bool canLimitMemory() {
  return true;
}

// prlimit sets the limit and then becomes the program.
ProgramCall withMemoryLimit(ProgramCall call, std::uint64_t bytes) {
  call.arguments.insert(call.arguments.begin(), {"--as=" + std::to_string(bytes), call.program});
  call.program = "prlimit";
  return call;
}
