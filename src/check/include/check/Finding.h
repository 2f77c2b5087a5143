#pragma once

#include <string>
#include <vector>

// How bad a finding is: an error means the game will misbehave, a warning
// that it may.
enum class Severity { Error, Warning };

// One problem a player would meet, and which package causes it.
struct Finding {
  Severity severity = Severity::Error;
  std::string code;     // what kind of problem, e.g. "zip-method": stable, for scripts
  std::string package;  // the package's path as given
  std::string entry;    // the entry, as stored; empty for the package as a whole
  std::string message;  // why, in words
};

// Findings as the checks add them.
class Findings {
 public:
  void error(std::string code, std::string package, std::string entry, std::string message);
  void warning(std::string code, std::string package, std::string entry, std::string message);
  void add(Severity severity, std::string code, std::string package, std::string entry, std::string message);
  // Adds the other's findings after these, in their order.
  void append(Findings other);
  std::vector<Finding> take() { return std::move(all_); }

 private:
  std::vector<Finding> all_;
};
