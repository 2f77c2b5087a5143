#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <string>

// Things on disk that are no plain readable file, made with the system's own calls.
inline void makePipe(const std::string& path) {
  QVERIFY2(::mkfifo(path.c_str(), 0644) == 0, path.c_str());
}

inline void makeLinkLoop(const std::string& path) {
  const std::string other = path + ".other";
  QVERIFY(::symlink(other.c_str(), path.c_str()) == 0 && ::symlink(path.c_str(), other.c_str()) == 0);
}

inline void makeUnreadable(const std::string& path) {
  QVERIFY(::chmod(path.c_str(), 0) == 0);
}

// The superuser reads files without read permission.
inline bool runningAsRoot() {
  return ::geteuid() == 0;
}
