#include "cmdline/Interruption.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <thread>

// The signals wait for a thread of their own: a signal handler may not ask a
// stop_source to stop, a thread waiting in sigwait may.
struct InterruptionStop::Watch {
  sigset_t interruptions{};
  sigset_t before{};
  std::atomic<int> signal{0};
  std::thread waiter;
};

namespace {

// Wakes the waiting thread when the watch ends; never sent from outside.
constexpr int kWatchEnds = SIGUSR2;

}  // namespace

InterruptionStop::InterruptionStop() : watch_(new Watch) {
  sigemptyset(&watch_->interruptions);
  for (const int number : {SIGINT, SIGTERM, kWatchEnds}) sigaddset(&watch_->interruptions, number);
  // Blocked here, and so in every thread started from here on.
  pthread_sigmask(SIG_BLOCK, &watch_->interruptions, &watch_->before);
  watch_->waiter = std::thread([watch = watch_, stop = stop_]() mutable {
    for (;;) {
      int number = 0;
      if (sigwait(&watch->interruptions, &number) != 0 || number == kWatchEnds) return;
      // A second interruption while the work winds up changes nothing.
      int none = 0;
      watch->signal.compare_exchange_strong(none, number);
      stop.request_stop();
    }
  });
}

InterruptionStop::~InterruptionStop() {
  pthread_kill(watch_->waiter.native_handle(), kWatchEnds);
  watch_->waiter.join();
  pthread_sigmask(SIG_SETMASK, &watch_->before, nullptr);
  delete watch_;
}

std::optional<int> InterruptionStop::exitStatus() const {
  const int number = watch_->signal.load();
  if (number == 0) return std::nullopt;
  return 128 + number;
}
