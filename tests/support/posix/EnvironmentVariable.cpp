/*
 * Sets an environment variable while the object lives, then restores its earlier value or removes
 * it if it had none.
 */
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "support/EnvironmentVariable.h"

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
  // Stays empty when the variable was unset, so the destructor removes it.
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  if (::setenv(name_.c_str(), value.c_str(), 1) != 0) {
    throw std::system_error(errno, std::generic_category(), "could not set " + name_);
  }
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  if (before_) {
    ::setenv(name_.c_str(), before_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}
