#pragma once

#include <optional>
#include <stop_token>

// While one lives, the user's interruption (Ctrl+C or SIGTERM on Linux,
// Ctrl+C or Ctrl+Break on Windows) no longer ends the program at once: it asks
// the work to stop through token(), so that the work ends at its next safe
// point, leaving nothing half-written, and the program then ends with the
// status an interruption gives. One at a time, made before any other thread.
class InterruptionStop {
 public:
  InterruptionStop();
  ~InterruptionStop();
  InterruptionStop(const InterruptionStop&) = delete;
  InterruptionStop& operator=(const InterruptionStop&) = delete;

  std::stop_token token() const { return stop_.get_token(); }
  // 128 and the signal's number (130 for Ctrl+C) once the user interrupted.
  std::optional<int> exitStatus() const;

  // What the system's side holds: how the interruption is waited for.
  struct Watch;

 private:
  std::stop_source stop_;
  Watch* watch_;
};
