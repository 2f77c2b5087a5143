#pragma once

#include <string>
#include <string_view>
#include <vector>

// The seven start-up lines of the activity log, separators included.
std::vector<std::string> startupBanner(std::string_view qtVersion, std::string_view packingLibraries);
