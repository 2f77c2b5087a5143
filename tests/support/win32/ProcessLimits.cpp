/*
 * Neither file sizes nor address space can be capped here, so both checks report false and both
 * limit calls throw logic_error.
 */
#include <stdexcept>

#include "support/ProcessLimits.h"

bool canLimitFileSizes() {
  return false;
}

int exitStatusWithFileSizeLimit(std::uint64_t, const std::function<int()>&) {
  throw std::logic_error("Windows sets no process a limit on its files' sizes");
}

bool canLimitAddressSpace() {
  return false;
}

ProgramCall withAddressSpaceLimit(const ProgramCall&, std::uint64_t) {
  throw std::logic_error("Windows sets no process a limit on its address space");
}
