#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths are plain text. Names inside packages and below a data folder are
// joined with "/"; paths on disk are joined and printed in their system's form
// (see systemPath). Windows also separates with "/" and begins paths with drive
// letters; lastPathComponent and parentFolder split a path as its own system
// does.

// The path as its system's users write it, and as the programs print it: on
// Windows every "/" becomes "\\" (which alone separates in a \\?\ path);
// elsewhere it is as given. Paths from the command line and joined paths are
// in this form; names inside packages keep their "/".
std::string systemPath(std::string_view path);

// The part after the last separator: the file name, or empty when the path ends in one.
std::string lastPathComponent(std::string_view path);

// The last component as the file system stores it: on Windows an 8.3 short
// name ("LONG~ABR.BSP") gives the file's long name. As given where the system
// keeps no other name, or the file cannot be found.
std::string storedFileName(const std::string& path);

// The name inside the folder, in the system's form (see systemPath): a name
// with folders ("maps/dm1.bsp") is joined on as a path.
std::string joinedPath(std::string_view folder, std::string_view name);

// The part before the last separator: the folder holding the path ("/" for a
// file at the root, "." when there is no separator).
std::string parentFolder(std::string_view path);

// The path as the system's own calls take it past their usual length limit
// (on Windows, 260 characters), for libraries that pass it on as it is.
std::string longPathForm(const std::string& path);

// Paths travel through the program as UTF-8 text. The standard library would
// read a narrow string in the system's code page on some systems, so every
// change between text and std::filesystem::path goes through these two.
std::filesystem::path fileSystemPath(std::string_view utf8);
std::string utf8Path(const std::filesystem::path& path);
// The same with "/" between folders, as names inside packages are written.
std::string genericUtf8Path(const std::filesystem::path& path);
