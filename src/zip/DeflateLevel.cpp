#include "DeflateLevel.h"

#include <algorithm>
#include <array>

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
  return {{.level = kWholeBuffer[static_cast<std::size_t>(clamped - 1)], .reblock = maximum}, clamped, optionBits};
}
