#pragma once

// Ctrl-C, a hang-up or a kill must not leave the benchmark's inputs behind. The
// handlers only note the signal; the waits and writes that it breaks into throw
// Interrupted, so the temporary folder goes away as the stack unwinds.
struct Interrupted {
  int signal;
};

void catchInterruptions();
// In a forked child: let the signals end it the ordinary way again.
void restoreInterruptions();
// Throws Interrupted when a signal has arrived.
void throwIfInterrupted();
// Ends the process with the signal that interrupted it, as if it had not been caught.
[[noreturn]] void endByInterruption(const Interrupted& interruption);
