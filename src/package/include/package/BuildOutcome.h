#pragma once

#include <exception>
#include <string>

// How a build ended, with the line that said so.
struct BuildOutcome {
  enum class Ending {
    Packaged,  // the package was written; the line is "<work name>.pk3 Done."
    Stopped,   // a rule stopped it (refused work name, arena duplicate)
    Failed,    // a step failed; the line says what, where and why
  };
  Ending ending = Ending::Failed;
  std::string line;
  bool screenshotStaged = false;  // from here on the window's preview shows the placeholder
  // Packaged, but the check after it finds errors: the line before "Done." names them.
  bool packageHasErrors = false;

  bool packaged() const { return ending == Ending::Packaged; }
};

// The line of a build that failed at a step: what the system said.
std::string buildFailedLine(const std::exception& failure);
