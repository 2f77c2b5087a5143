#pragma once

#include <string>

#include "formats/PackageMembers.h"

// Paths on disk, in the system's form (on Windows "<appDir>\output\maps\dm1.bsp").

// Where the build stages a member, e.g. "<appDir>/output/maps/dm1.bsp": the
// staging tree mirrors the package's folders.
std::string stagedPath(const std::string& appDir, const std::string& workName, Member member);

// The package of a work name, e.g. "<appDir>/PK3/dm1.pk3".
std::string packageFolder(const std::string& appDir);
std::string packagePath(const std::string& appDir, const std::string& workName);
// The same below the program's folder, as the log shows it: "/PK3/dm1.pk3"
// (on Windows "\PK3\dm1.pk3").
std::string packagePathInLog(const std::string& workName);

// The lock a build of the work name holds from its first staged file to its package.
std::string buildLockPath(const std::string& appDir, const std::string& workName);
