#include "log/RunningStep.h"

#include <algorithm>

int percentOf(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 100;
  // Past a few PiB the product would overflow; no step comes near.
  return static_cast<int>(std::min(done, total) * 100 / total);
}

std::optional<LineText> RunningStep::started(std::size_t row, std::string text) {
  std::optional<LineText> restored = ended();
  row_ = row;
  text_ = std::move(text);
  return restored;
}

std::optional<LineText> RunningStep::progress(std::uint64_t done, std::uint64_t total) {
  // A step with nothing to measure shows no figure.
  if (!row_ || total == 0) return std::nullopt;
  const int percent = percentOf(done, total);
  if (percent == percent_) return std::nullopt;
  percent_ = percent;
  return LineText{*row_, text_ + " (" + std::to_string(percent) + "%)"};
}

std::optional<LineText> RunningStep::ended() {
  const bool figureShown = percent_ >= 0;
  percent_ = -1;
  if (!row_ || !figureShown) return std::nullopt;
  return LineText{*row_, text_};
}
