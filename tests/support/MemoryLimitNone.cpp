/*
 * Stands in where memory cannot be limited: it says so, and limiting throws.
 */
#include <stdexcept>

#include "support/MemoryLimit.h"

bool canLimitMemory() {
  return false;
}

ProgramCall withMemoryLimit(ProgramCall, std::uint64_t) {
  throw std::logic_error("the tests cannot limit a program's memory here");
}
