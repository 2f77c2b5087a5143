#pragma once

#include <string>

// What each system says about the folders a window may work in.

// Whether the user may write in the folder.
bool writable(const std::string& folder);

// Whether the system keeps programs there, a place no program writes its
// users' files in, even where it may.
bool isSystemProgramFolder(const std::string& folder);

// The per-user folder for the program's data; it may not exist yet.
std::string userDataFolder();
