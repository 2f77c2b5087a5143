#pragma once

#include <string>

// The first bytes of real files of each kind, enough for anything that sniffs them.
inline const std::string kMapHeader("IBSP\x2e\0\0\0", 8);
inline const std::string kJpegStart("\xff\xd8\xff\xe0", 4);
inline const std::string kPngHeader("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
