#pragma once

#include <string>

inline constexpr char kWindowCaption[] = "Cratewright (ZOVU)";

// The window caption naming the package the current work name builds.
std::string projectCaption(const std::string& workName);
