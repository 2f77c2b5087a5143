#pragma once

#include <string>
#include <vector>

#include "check/FindingCodes.h"

// One problem a player would meet, and which package causes it.
struct Finding {
  Severity severity = Severity::Error;
  std::string code;     // a FindingCode's name, e.g. "zip-method": stable, for scripts
  std::string package;  // the package's path as given
  std::string entry;    // the entry, as stored; empty for the package as a whole
  std::string message;  // why, in words
};

// Findings as the checks add them, each as bad as its code says.
class Findings {
 public:
  void add(const FindingCode& code, std::string package, std::string entry, std::string message);
  // In the case the code's milderWhen names: a warning.
  void addMilder(const FindingCode& code, std::string package, std::string entry, std::string message);
  // Adds the other's findings after these, in their order.
  void append(Findings other);
  std::vector<Finding> take() { return std::move(all_); }

 private:
  std::vector<Finding> all_;
};
