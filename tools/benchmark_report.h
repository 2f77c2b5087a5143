#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "benchmark_inputs.h"

// The tools a mapper would otherwise use: copy the files into the folder tree,
// then zip it.
inline constexpr std::string_view kZipFast = "cp + zip -1";
inline constexpr std::string_view kZipBest = "cp + zip -9";
inline constexpr std::string_view kSevenZipUltra = "cp + 7z -mx=9";

// The figures of one contender: its fastest run, the package that run wrote
// and the largest peak memory of all its runs.
struct Result {
  std::string_view name;  // a competitor above, or "CMP1" to "CMP9"
  bool ours = false;
  double seconds = 0;
  std::uintmax_t packageBytes = 0;
  std::uint64_t peakKiB = 0;
};

struct ReportFacts {
  const BenchmarkInputs& inputs;
  double gzipShare;  // of the map, at gzip -9
  int runs;
};

// Prints the inputs, the table of results, the ratios the goals use and
// whether each goal is met.
void printReport(const std::vector<Result>& results, const ReportFacts& facts);
