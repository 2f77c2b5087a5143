#pragma once

#include <string>
#include <string_view>

// The SHA-256 digest as lowercase hex, as Python's hashlib gives it, so bytes a
// test expects compare with what read_package.py read.
std::string sha256(std::string_view bytes);
