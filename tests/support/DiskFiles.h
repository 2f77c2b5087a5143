#pragma once

// Files on disk as the tests see them. Paths are UTF-8 text, joined with "/";
// every failure throws, naming the path and the system's reason.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

std::string fileBytes(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);
void appendToFile(const std::string& path, std::string_view bytes);

// Files by their path relative to a folder.
using Files = std::map<std::string, std::string>;

// Writes each file with its folders.
void writeTree(const std::string& folder, const Files& files);

// Every file below a folder (whatever its kind, but folders), hidden ones too,
// relative to it, sorted.
std::vector<std::string> filesBelow(const std::string& folder);

bool existsOnDisk(const std::string& path);
bool isEmptyFolder(const std::string& path);
std::uintmax_t fileSize(const std::string& path);
// Zeros fill what it grows by; Linux keeps them as a hole that costs no disk.
void resizeFile(const std::string& path, std::uintmax_t size);
void makeFolders(const std::string& path);
void removeFile(const std::string& path);
// The folder and everything below it.
void removeTree(const std::string& path);
// Read-only as each system marks it: no write permission on POSIX, the
// read-only attribute on Windows.
void makeReadOnly(const std::string& path);
bool isReadOnly(const std::string& path);
void setModificationTime(const std::string& path, std::chrono::sys_seconds time);
