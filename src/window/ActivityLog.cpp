#include "window/ActivityLog.h"

#include "text/Printable.h"

// Lines carry names from maps, packages and projects: each is shown escaped,
// so that one line of the log stays one line and says only what it says.

void ActivityLog::Deb(const std::string& text) {
  append(printable(text));
}

void ActivityLog::step(const std::string& text) {
  const std::string shown = printable(text);
  append(shown);
  rewrite(running_.started(static_cast<std::size_t>(list_.count() - 1), shown));
}

void ActivityLog::showProgress(std::uint64_t done, std::uint64_t total) {
  rewrite(running_.progress(done, total));
}

void ActivityLog::endProgress() {
  rewrite(running_.ended());
}

void ActivityLog::append(const std::string& text) {
  list_.append(text);
  // It is the one selected line, whatever the user had selected.
  list_.selectOnly(list_.count() - 1);
}

void ActivityLog::rewrite(const std::optional<LineText>& line) {
  if (line) list_.setText(static_cast<int>(line->row), line->text);
}
