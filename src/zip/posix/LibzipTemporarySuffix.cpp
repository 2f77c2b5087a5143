#include "LibzipArchive.h"

// mkstemp's pattern.
const std::string_view LibzipArchive::kTemporarySuffix = ".XXXXXX";
