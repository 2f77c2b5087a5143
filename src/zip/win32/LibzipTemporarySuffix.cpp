#include "LibzipArchive.h"

// A "." and eight hexadecimal digits ("%s.%08x").
const std::string_view LibzipArchive::kTemporarySuffix = ".XXXXXXXX";
