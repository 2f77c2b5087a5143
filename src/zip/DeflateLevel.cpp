#include "DeflateLevel.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

}  // namespace

DeflateLevel deflateLevel(int level) {
  // CMP1-CMP5 keep their numbers. CMP6 takes libdeflate's 7: its 6 comes out a
  // little larger than zip -9 on compiled maps. The top two reach libdeflate's
  // slow, small end; CMP8 takes its 11, not 10, which loses more where a unit
  // starts.
  constexpr std::array<int, 9> kWholeBuffer{1, 2, 3, 4, 5, 7, 8, 11, 12};
  const int clamped = std::clamp(level, 1, 9);
  const bool maximum = clamped >= 8;
  // The bits zip tools write: 1-2 fast, 8-9 maximum, normal between.
  const std::uint16_t optionBits = clamped <= 2 ? 4 : maximum ? 2 : 0;
  // Each unit costs a little, which grows with the level, and a unit that
  // starts afresh the most: units this long keep that under a thousandth. At
  // the maximum levels, choosing the blocks again saves half a percent for
  // about a tenth more time and lets a unit carry on from the one before,
  // and parts of 64 MiB start afresh.
  constexpr std::array<std::size_t, 9> kUnitMiB{2, 2, 2, 2, 2, 4, 4, 4, 8};
  const std::size_t unitBytes = kUnitMiB[static_cast<std::size_t>(clamped - 1)] * kMiB;
  const DeflateEffort effort{.level = kWholeBuffer[static_cast<std::size_t>(clamped - 1)],
                             .reblock = maximum,
                             .unitBytes = unitBytes,
                             .unitsPerPart = maximum ? 64 * kMiB / unitBytes : 1};
  return {effort, clamped, optionBits};
}

DeflateEffort DeflateLevel::wholeBufferFor(std::uint64_t size) const {
  // One slow unit left for the last core would keep the others waiting.
  const std::uint64_t units = size / wholeBuffer.unitBytes;
  const std::uint64_t multiple = units >= 8 ? 8 : 2;
  const std::uint64_t even = std::max<std::uint64_t>((units + multiple / 2) / multiple * multiple, 1);
  DeflateEffort effort = wholeBuffer;
  effort.unitBytes = static_cast<std::size_t>((size + even - 1) / even);
  return effort;
}
