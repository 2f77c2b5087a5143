#pragma once

#include <string>

// The folder holding the running program's executable (not the working folder).
std::string programFolder();
