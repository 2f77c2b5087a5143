#pragma once

#include <ostream>

#include "CheckOptions.h"

// Checks the packages as the options say and prints the report; returns the
// exit status: 0 nothing fails, 1 a finding fails or a base cannot be read.
int runCheckCommand(const CheckOptions& options, std::ostream& out, std::ostream& err);
