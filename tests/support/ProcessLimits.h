#pragma once

// Limits POSIX sets on one process and Windows does not: how large its files
// may grow and how much address space it may take. A test of the faults only
// they bring about runs where they exist; elsewhere the calls throw.
#include <cstdint>
#include <functional>

#include "support/RunProgram.h"

bool canLimitFileSizes();

// Runs `work` in a child process whose writes fail, as on a full disk, where
// they would grow a file past `bytes`. The exit status work returns, or -1
// when the child ended another way.
int exitStatusWithFileSizeLimit(std::uint64_t bytes, const std::function<int()>& work);

// Not under AddressSanitizer either, whose shadow memory takes terabytes of
// address space.
bool canLimitAddressSpace();

// The call, made to run in no more than `bytes` of address space.
ProgramCall withAddressSpaceLimit(const ProgramCall& call, std::uint64_t bytes);
