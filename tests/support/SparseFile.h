#pragma once

#include <cstdint>
#include <string>

// Makes the file (made first when it is not there) `size` bytes long, keeping
// what it holds up to there. What it grows by reads as zeros and takes no disk,
// so a test can hand a build inputs of gigabytes.
void resizeSparse(const std::string& path, std::uint64_t size);
