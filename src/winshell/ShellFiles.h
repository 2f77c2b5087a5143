#pragma once

#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <string>
#include <vector>

// The files the shell hands the window, as UTF-8 paths.

// The program's command line after the program's own name, split as the
// shell quotes it.
std::vector<std::string> commandLineArguments();

// The files of a drop, in the order the shell gives them. The drop stays the caller's.
std::vector<std::string> droppedFiles(HDROP drop);
