#pragma once

#include <string>

#include "check/PackageCheck.h"

// "<package>: <entry>: error: <message>"; without an entry, "<package>: error: <message>".
std::string findingLine(const Finding& finding);

// e.g. "Checked 3 packages, 2 maps: 1 error, 0 warnings."
std::string summaryLine(const CheckReport& report);

// The report as one JSON document, its shape documented in the README:
// {"packages": N, "maps": N, "errors": N, "warnings": N,
//  "findings": [{"severity", "code", "package", "entry", "message"}, …]}.
std::string reportJson(const CheckReport& report);
