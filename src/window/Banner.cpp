/*
 * Builds the activity log's start-up lines: separators around the program name with its version,
 * the thanks, and the toolkit and packing libraries the caller names.
 */
#include "window/Banner.h"

#include "log/LogSeparator.h"
#include "resources/Version.h"

std::vector<std::string> startupBanner(std::string_view toolkit, std::string_view packingLibraries) {
  return {
      kLogSeparator,
      std::string("Cratewright ") + kVersionText + " - turns a compiled map into a release-ready .pk3 package",
      "Thanks to:",
      "every mapper who tried the early builds and told us what broke.",
      "Built with:",
      std::string(toolkit) + " (window, dialogs, pictures), " + std::string(packingLibraries) +
          " (write the packages).",
      kLogSeparator,
  };
}
