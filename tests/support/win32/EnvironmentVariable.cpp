/*
 * Sets an environment variable for the object's lifetime through the wide-character CRT calls,
 * keeping any earlier value as UTF-8 so the destructor can put it back.
 */
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "support/EnvironmentVariable.h"
#include "io/WindowsText.h"

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
  const std::wstring wideName = wideText(name_);
  // An unset variable leaves before_ empty, so the destructor removes the variable rather than
  // restoring one.
  if (const wchar_t* before = _wgetenv(wideName.c_str())) before_ = utf8Text(before);
  if (_wputenv_s(wideName.c_str(), wideText(value).c_str()) != 0) {
    throw std::system_error(errno, std::generic_category(), "could not set " + name_);
  }
}

// An empty value removes the variable.
ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  _wputenv_s(wideText(name_).c_str(), before_ ? wideText(*before_).c_str() : L"");
}
