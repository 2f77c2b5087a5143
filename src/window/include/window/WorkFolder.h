#pragma once

#include <optional>
#include <string>

// Where the window stages and packs.
struct WorkFolder {
  std::string path;
  std::optional<std::string> note;  // the log line saying why it is not the program's folder
};

// The program's folder, as when it runs from its build folder or an unpacked
// zip; but an installed program may not write beside itself, so when that
// folder is not writable, or is one the system keeps its programs in, the
// per-user data folder, created when missing: $XDG_DATA_HOME/cratewright (by
// default ~/.local/share/cratewright) on Linux, %LOCALAPPDATA%\Cratewright on
// Windows.
WorkFolder workFolderFor(const std::string& programFolder);
