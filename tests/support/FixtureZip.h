#pragma once

// Packages written byte by byte for fixtures another zip tool would make but
// libzip will not: the same name more than once. Each entry is stored, or
// deflated by zlib; no extra fields, so an entry's data starts 30 bytes plus
// its name's length after its local header. Plain C++ and zlib; RawZip.h
// writes odder records and may take this in.
#include <cstdint>
#include <string>
#include <vector>

struct FixtureEntry {
  std::string name;
  std::string bytes;
};

enum class FixtureMethod : std::uint16_t { Stored = 0, Deflated = 8 };

// A whole archive of the entries, in their order, dated 1980-01-01.
std::string fixtureZip(const std::vector<FixtureEntry>& entries, FixtureMethod method = FixtureMethod::Stored);
