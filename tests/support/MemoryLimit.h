#pragma once

// A program run with little memory, to show that it never holds more than
// what it reads needs. Linux limits its address space. Windows could limit a
// job's memory, but Wine, where the Windows tests run, does not enforce that
// limit; and AddressSanitizer reserves terabytes of address space for its
// shadow, which no limit fits. There the tests cannot limit memory.
#include <cstdint>

#include "support/RunProgram.h"

bool canLimitMemory();

// The call, made to run with at most `bytes` of address space; only where
// canLimitMemory().
ProgramCall withMemoryLimit(ProgramCall call, std::uint64_t bytes);
