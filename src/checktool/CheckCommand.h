#pragma once

#include <ostream>

#include "CheckOptions.h"

// Checks the packages as the options say and prints the report; returns the
// exit status: 0 nothing fails, 1 a finding fails or a base cannot be read.
// With --crc, a terminal on `err` shows how far reading the entries is.
int runCheckCommand(const CheckOptions& options, std::ostream& out, std::ostream& err, bool errIsTerminal);
