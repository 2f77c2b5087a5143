#pragma once

#include <cstdint>
#include <string>

#include "check/PackageCheck.h"

// How fast the page counts downloads: a megabyte a second.
inline constexpr std::uint64_t kPageDownloadRate = 1'000'000;

// The report as one page a browser shows without a network or scripts: a
// summary, then each package in load order with its maps (levelshot, long
// name, game types), its size and download time, and its findings by
// severity with what their codes mean. A finding that names another package
// links to it, and that package links back. Wants a report made with
// `describe` for the levelshots.
std::string reportPage(const CheckReport& report);

// Writes the page to the file whole or not at all: a page cut short would
// show part of the folder as all of it. Throws FileError.
void writeReportPage(const std::string& path, const std::string& page);
