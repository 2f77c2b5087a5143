#include "cmdline/Interruption.h"

#include <windows.h>

#include <atomic>
#include <csignal>

// Windows calls the handler on a thread of its own, which may ask the
// stop_source to stop. The handler may still run as the watch ends, so what it
// reads is never freed.
struct InterruptionStop::Watch {
  std::stop_source stop;
  std::atomic<int> signal{0};
  std::atomic<bool> watching{false};
};

namespace {

InterruptionStop::Watch theWatch;

BOOL WINAPI onConsoleEvent(DWORD event) {
  if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || !theWatch.watching.load()) return FALSE;
  int none = 0;
  theWatch.signal.compare_exchange_strong(none, SIGINT);
  theWatch.stop.request_stop();
  return TRUE;
}

}  // namespace

InterruptionStop::InterruptionStop() : watch_(&theWatch) {
  watch_->stop = stop_;
  watch_->signal.store(0);
  watch_->watching.store(true);
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptionStop::~InterruptionStop() {
  ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  watch_->watching.store(false);
}

std::optional<int> InterruptionStop::exitStatus() const {
  const int number = watch_->signal.load();
  if (number == 0) return std::nullopt;
  return 128 + number;
}
