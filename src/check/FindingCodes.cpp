/*
 * Looks up a finding code by its exact name, or returns null.
 */
#include "check/FindingCodes.h"

#include <algorithm>

const FindingCode* findingCodeNamed(std::string_view name) {
  const auto found = std::ranges::find(kFindingCodes, name, &FindingCode::name);
  return found == kFindingCodes.end() ? nullptr : &*found;
}
