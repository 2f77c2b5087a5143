#include "cmdline/TerminalProgress.h"

#include "log/RunningStep.h"
#include "text/Printable.h"

namespace {

// Short enough not to wrap on a narrow terminal, where "\r" would not reach
// the start of the line any more.
constexpr std::size_t kStepShown = 60;

}  // namespace

void TerminalProgress::startStep(const std::string& line) {
  wipe();
  const std::string shown = printable(line);
  step_ = shown.size() > kStepShown ? shown.substr(0, kStepShown - 3) + "..." : shown;
  shown_ = -1;
}

void TerminalProgress::show(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  const int percent = percentOf(done, total);
  if (percent == shown_) return;
  shown_ = percent;
  terminal_ << '\r' << step_ << ' ' << percent << '%' << std::flush;
  onScreen_ = true;
}

void TerminalProgress::wipe() {
  if (!onScreen_) return;
  terminal_ << "\r\033[K" << std::flush;  // back to the line's start, and clear it
  onScreen_ = false;
}
