#pragma once

#include <string>

// The system's device that reads as empty: a path that names no regular file.
std::string nullDevice();
