/*
 * Symbolic links can always be made on POSIX systems here, and a failed symlink call throws with
 * its errno.
 */
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/SymbolicLink.h"

bool canMakeSymbolicLinks() {
  return true;
}

void makeSymbolicLink(const std::string& target, const std::string& at) {
  if (::symlink(target.c_str(), at.c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(), "could not link \"" + at + "\" to \"" + target + "\"");
  }
}
