#pragma once

#include <string>
#include <string_view>
#include <vector>

// The seven start-up lines of the activity log, separators included. The
// toolkit is what draws the window, its dialogs and pictures, with its version.
std::vector<std::string> startupBanner(std::string_view toolkit, std::string_view packingLibraries);
