#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// How far a step is, as the log shows it: a whole percent, 0 to 100.
int percentOf(std::uint64_t done, std::uint64_t total);

// A line of the activity log written anew.
struct LineText {
  std::size_t row;
  std::string text;
};

// Which line of the activity log carries the figure of the work's running
// step, and what it says: the last line the work wrote, however many lines
// other actions have added since; no other line ever shows a figure. A log
// view appends each line as it comes and writes what this returns.
class RunningStep {
 public:
  // The work's line went in at `row`: the step before it has ended, and its
  // line shows its own text again.
  std::optional<LineText> started(std::size_t row, std::string text);
  // How far the running step is: its line with the figure, when the figure
  // shown changes.
  std::optional<LineText> progress(std::uint64_t done, std::uint64_t total);
  // The work has ended: its last line shows its own text again.
  std::optional<LineText> ended();

 private:
  std::optional<std::size_t> row_;
  std::string text_;
  int percent_ = -1;  // the figure shown, or none
};
