#pragma once

#include <optional>
#include <string>
#include <variant>

#include "io/Descriptor.h"

// The reason given for a pipe, a device or a socket where a file was expected.
inline constexpr char kNotARegularFile[] = "is not a regular file";

// Opens path for reading without ever waiting: a named pipe or a device could
// block the open, or the first read, forever. Only a regular file comes back
// open (in blocking mode again); otherwise the reason: kNotARegularFile, or
// the system's own ("Is a directory", "Permission denied", ...).
std::variant<Descriptor, std::string> tryOpenRegularFile(const std::string& path);

// The same; throws FileError ("could not read" the path, and the reason).
Descriptor openRegularFile(const std::string& path);

// Whether path is an ordinary file; anything unreadable counts as none.
bool isRegularFile(const std::string& path);

// Why an existing file at path may not be replaced: it is no regular file, or
// it is read-only. Nothing when the path is free or the file may be replaced.
std::optional<std::string> replaceProblem(const std::string& path);

// Why another program's hold on the file at path keeps it from being read and
// replaced (on Windows, a handle that does not share it). Nothing when the path
// is free. Asked under the build's lock, as its own build holds the package too.
std::optional<std::string> inUseProblem(const std::string& path);
