#include "DeflateLevel.h"

#include <algorithm>
#include <array>

namespace {

// A unit starts afresh, which costs what the matches and the statistics of the
// bytes before it would have saved. At 6 MiB that is under a thousandth of a
// compiled map's package at every level, while two cores or more share the
// units out evenly; and the first, short unit tells early how fast they go.
constexpr std::size_t kUnitBytes = std::size_t{6} << 20;

}  // namespace

DeflateLevel deflateLevel(int level) {
  // CMP1-CMP5 keep their numbers. CMP6 takes libdeflate's 7: its 6 comes out a
  // little larger than zip -9 on compiled maps. The top three reach libdeflate's
  // slow, small end.
  constexpr std::array<int, 9> kWholeBuffer{1, 2, 3, 4, 5, 7, 8, 10, 12};
  const int clamped = std::clamp(level, 1, 9);
  const bool maximum = clamped >= 8;
  // The bits zip tools write: 1-2 fast, 8-9 maximum, normal between.
  const std::uint16_t optionBits = clamped <= 2 ? 4 : maximum ? 2 : 0;
  // At the maximum levels, choosing the blocks again saves half a percent for
  // about a tenth more time.
  const DeflateEffort effort{
      .level = kWholeBuffer[static_cast<std::size_t>(clamped - 1)], .reblock = maximum, .unitBytes = kUnitBytes};
  return {effort, clamped, optionBits};
}

DeflateEffort DeflateLevel::wholeBufferFor(std::uint64_t size) const {
  // One slow unit left for the last core would keep the others waiting.
  const std::uint64_t units = size / wholeBuffer.unitBytes;
  const std::uint64_t even = std::max<std::uint64_t>((units + 1) / 2 * 2, 1);
  DeflateEffort effort = wholeBuffer;
  effort.unitBytes = static_cast<std::size_t>((size + even - 1) / even);
  return effort;
}
