#include "support/TextLineEnds.h"

// Lines already end in "\n"; a "\r" is the program's own.
ProgramRun withTextLineEnds(ProgramRun run) {
  return run;
}
