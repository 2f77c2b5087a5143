#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <vector>

// Work split into numbered pieces, shared out over the cores.

// Each thread holds a working set of its own (a compressor, an archive being
// read): past this many, memory grows faster than the time shrinks.
inline constexpr std::size_t kMostThreads = 8;

// The cores this process may run on, at most kMostThreads.
std::size_t usableThreads();

// Runs piece(k) for every k below `count` on up to `threads` threads, this one
// among them, handing the next k to whichever comes free first, so one slow
// piece does not leave the other cores idle. `afterEach` runs on this thread
// after each piece it ran itself and after each other thread is done. When a
// piece throws, the others stop at their next piece and the first exception
// of this thread, or else of the others, is thrown on.
template <class Piece, class AfterEach>
void shareOut(std::size_t count, std::size_t threads, Piece piece, AfterEach afterEach) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> abandoned{false};
  auto work = [&](auto&& afterPiece) {
    try {
      for (std::size_t k; !abandoned.load() && (k = next.fetch_add(1)) < count;) {
        piece(k);
        afterPiece();
      }
    } catch (...) {
      abandoned.store(true);
      throw;
    }
  };
  std::vector<std::future<void>> others;
  try {
    for (std::size_t t = 1; t < std::min(threads, count); ++t) {
      // Runs in this thread at get() if no thread can be had.
      others.push_back(std::async(std::launch::async | std::launch::deferred, [&] { work([] {}); }));
    }
    work(afterEach);
    for (std::future<void>& other : others) {
      other.get();
      afterEach();
    }
  } catch (...) {
    // The futures wait for their threads as they go.
    abandoned.store(true);
    throw;
  }
}
