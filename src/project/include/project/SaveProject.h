#pragma once

#include <optional>
#include <string>

#include "io/FileSystem.h"
#include "log/P1.h"
#include "project/FilePicker.h"
#include "projectfile/Project.h"

// "Save Project": asks where with the save dialog and writes the project
// there. The path written, or nothing, with one line saying why.
std::optional<std::string> saveProject(const Project& project, FilePicker& fPicker, const std::string& initDir,
                                       FileSystem& files, P1& log);
