#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "formats/PackageMembers.h"

// The work name of every benchmark build, and so of its inputs and packages.
inline constexpr std::string_view kBenchmarkWorkName = "bench";

// The arena script every benchmark build packs, as the window would write it.
inline constexpr std::string_view kBenchmarkArenaScript =
    "{\r\nmap \"bench\"\r\nlongname \"Benchmark Arena\"\r\nfraglimit 20\r\ntype \"ffa tourney\"\r\n}\r\n";

// The three files a mapper would package, written once for every build.
struct BenchmarkInputs {
  std::filesystem::path map;
  std::filesystem::path screenshot;
  std::filesystem::path arena;

  const std::filesystem::path& of(Member member) const;
  std::uintmax_t largestBytes() const;
};

// Writes a compiled-map-like file of mapBytes, a JPEG-like screenshot and the
// arena script into folder, each named as the build stages it.
BenchmarkInputs writeBenchmarkInputs(const std::filesystem::path& folder, std::uint64_t mapBytes);
