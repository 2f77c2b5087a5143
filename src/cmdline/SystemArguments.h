#pragma once

#include <string>
#include <vector>

// The arguments the program was started with, as UTF-8.
std::vector<std::string> systemArguments(int argc, char* argv[]);
