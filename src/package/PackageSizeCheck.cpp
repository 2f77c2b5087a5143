/*
 * Adds the arena script's length to the sizes of the screenshot, the map and every extra source.
 * The build is refused as soon as one input alone reaches kLargestPackage, or when the total does
 * once all inputs are counted.
 */
#include "PackageSizeCheck.h"

#include <vector>

#include "io/FileError.h"
#include "zip/ZipLimits.h"

std::optional<std::string> packageSizeRefusal(const BuildRequest& request, const FileSystem& files) {
  std::uint64_t total = request.arenaScript.size();
  std::vector<const std::string*> inputs{&request.SS_File, &request.BSP_File};
  for (const ExtraEntry& extra : request.extras) inputs.push_back(&extra.source);
  for (const std::string* input : inputs) {
    // Unset paths and inputs that cannot be measured add nothing.
    if (input->empty()) continue;
    std::uint64_t size = 0;
    try {
      size = files.length(*input);
    } catch (const FileError&) {
      continue;
    }
    if (size >= kLargestPackage) {
      return "Build refused: \"" + *input + "\" is " + std::to_string(size) + " bytes; " + kTooLargeForTheGame + ".";
    }
    total += size;
  }
  if (total >= kLargestPackage) {
    return "Build refused: the inputs come to " + std::to_string(total) + " bytes; " + kTooLargeForTheGame + ".";
  }
  return std::nullopt;
}
