#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "benchmark_inputs.h"

// The tools a mapper would otherwise use: copy the files into the folder tree,
// then zip it.
inline constexpr std::string_view kZipFast = "cp + zip -1";
inline constexpr std::string_view kZipBest = "cp + zip -9";
inline constexpr std::string_view kSevenZipUltra = "cp + 7z -tzip -mx=9";

// The figures of one contender: the time of each run, the package the last run
// wrote and the largest peak memory of all its runs.
struct Result {
  std::string_view name;  // a competitor above, or "CMP1" to "CMP9"
  bool ours = false;
  std::vector<double> seconds = {};
  std::uintmax_t packageBytes = 0;
  std::uint64_t peakKiB = 0;

  // The median run: what a user meets most, where the fastest would hide the swings.
  double medianSeconds() const;
  double fastestSeconds() const;
  double slowestSeconds() const;
};

struct ReportFacts {
  const BenchmarkInputs& inputs;
  double gzipShare;  // of the map, at gzip -9
  int runs;
};

// Prints the inputs, the table of results, the ratios the goals use and
// whether each goal is met.
void printReport(const std::vector<Result>& results, const ReportFacts& facts);
