#pragma once

#include "support/RunProgram.h"

// A run's outputs with their lines ended by "\n", as a script reading them as
// text gets them: programs on Windows end their lines with "\r\n".
ProgramRun withTextLineEnds(ProgramRun run);
