#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "check/PackageCheck.h"

// "<package>: <entry>: error: <message>"; without an entry, "<package>: error: <message>".
std::string findingLine(const Finding& finding);

// However many findings of one kind a package has, a reader can take in this
// many; the rest are counted.
inline constexpr std::size_t kLinesPerCode = 20;

// The findings' lines, in their order, but at most kLinesPerCode of each
// package and code: after a package's lines, each code that had more has one
// line "<package>: … and N more <code> findings".
std::vector<std::string> findingLines(const std::vector<Finding>& findings);

// e.g. "Checked 3 packages, 2 maps: 1 error, 0 warnings."
std::string summaryLine(const CheckReport& report);

// The report as one JSON document, its shape documented in docs/checking.md:
// {"packages": N, "maps": N, "errors": N, "warnings": N,
//  "findings": [{"severity", "code", "package", "entry", "message"}, …]}.
// Texts that are not UTF-8 are given escaped (see escapedBytes), and the
// finding's "escaped" lists the keys given so.
void writeReportJson(const CheckReport& report, std::ostream& out);
