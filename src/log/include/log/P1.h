#pragma once

#include <string>

// The activity log: every report of the program is one line appended through Deb.
class P1 {
 public:
  virtual ~P1() = default;
  virtual void Deb(const std::string& text) = 0;
};
