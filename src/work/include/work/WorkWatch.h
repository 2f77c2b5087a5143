#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>

// How far the running step of long work has come: bytes done of bytes total.
// Called from the thread doing the work.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Thrown at a safe point of work that was asked to stop. It is no failure, so
// it derives from nothing that a handler of failures would catch; whatever the
// work had begun is undone by the destructors it unwinds through.
struct WorkStopped {};

// What long work is watched by: a request to stop, and whoever wants to see it
// move. Empty members watch nothing.
struct WorkWatch {
  std::stop_token stop;
  ProgressReport progress;

  void report(std::uint64_t done, std::uint64_t total) const {
    if (progress) progress(done, total);
  }
  // A safe point: throws WorkStopped when a stop was asked for.
  void safePoint() const {
    if (stop.stop_requested()) throw WorkStopped{};
  }
};
