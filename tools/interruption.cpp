#include "interruption.h"

#include <csignal>
#include <cstdlib>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteSignal(int signal) {
  caughtSignal = signal;
}

void handleWith(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait or write in progress returns at once
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

void catchInterruptions() {
  handleWith(noteSignal);
}

void restoreInterruptions() {
  handleWith(SIG_DFL);
}

void throwIfInterrupted() {
  if (caughtSignal != 0) throw Interrupted{caughtSignal};
}

void endByInterruption(const Interrupted& interruption) {
  restoreInterruptions();
  std::raise(interruption.signal);
  std::_Exit(128 + interruption.signal);  // only if the signal was blocked
}
