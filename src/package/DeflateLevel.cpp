#include "package/DeflateLevel.h"

#include <algorithm>
#include <array>

DeflateLevel deflateLevel(int level) {
  // CMP1-CMP6 keep their numbers; the top three reach libdeflate's slow, small end.
  constexpr std::array<int, 9> kWholeBuffer{1, 2, 3, 4, 5, 6, 8, 10, 12};
  const int clamped = std::clamp(level, 1, 9);
  // The bits zip tools write: 1-2 fast, 8-9 maximum, normal between.
  const std::uint16_t optionBits = clamped <= 2 ? 4 : clamped >= 8 ? 2 : 0;
  return {kWholeBuffer[static_cast<std::size_t>(clamped - 1)], clamped, optionBits};
}
