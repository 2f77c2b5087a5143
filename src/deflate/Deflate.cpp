#include "deflate/Deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "DeflateJoin.h"
#include "DeflateReblock.h"
#include "DeflateUnits.h"
#include "work/SharedWork.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the waiting thread looks at the units and the stop, soon at first
// for the many small files, and how often it tells how far the work is while
// units run. It looks rather than waits on a condition: MinGW's threads have
// lost a wake-up and its time-out together.
constexpr std::chrono::microseconds kFirstLook{100};
constexpr std::chrono::milliseconds kLookEvery{10};
constexpr std::chrono::milliseconds kReportEvery{200};

// Less than this is deflated on the calling thread: over in a blink even at
// the slowest level, and the many small files of a package start no threads.
constexpr std::size_t kOnTheCallingThread = std::size_t{1} << 20;
// A unit no thread has taken by then is the calling thread's to deflate:
// under Wine a thread has been seen never to start.
constexpr std::chrono::milliseconds kTakenWithin{250};

struct FreeCompressor {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One thread's compressor, for all the units it deflates: its tables cost
// more to set up than a small unit takes to fill them.
using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

Compressor compressorOf(int level) {
  Compressor compressor(libdeflate_alloc_compressor(level));
  if (!compressor) throw std::bad_alloc();
  return compressor;
}

UnitStream deflateUnit(std::string_view input, const DeflateUnit& unit, const DeflateEffort& effort,
                       libdeflate_compressor* compressor) {
  // Only the pages written are touched, and those past them are given back.
  ByteBuffer room = ByteBuffer::ofCapacity(input.size() - 1);
  // Anything as long as the unit's bytes is no smaller than storing them.
  const std::size_t written =
      libdeflate_deflate_compress(compressor, input.data(), input.size(), room.room().data(), input.size() - 1);
  room.commit(written);
  UnitStream stream;
  if (written == 0) return stream;
  if (effort.reblock) {
    try {
      if (std::optional<ReblockedStream> reblocked = reblockDeflate(room.view())) {
        stream.bytes = std::move(reblocked->bytes);
        stream.end = reblocked->end;
        return stream;
      }
    } catch (const std::bad_alloc&) {
      // Re-blocking only makes the stream smaller; without the memory for it, the stream stays as it is.
    }
  }
  // Only the streams before the last are walked: their ends are joined to the next.
  if (!unit.last) {
    const std::optional<DeflateStreamEnd> end = findDeflateStreamEnd(room.view());
    if (!end) return stream;
    stream.end = *end;
  }
  room.shrinkToFit();
  stream.bytes = std::move(room);
  return stream;
}

// The units' work, shared by the threads that deflate them and the thread that
// waits for them, and kept until the last of them lets go of it: a stop lets
// the waiting thread go at once, while each unit being deflated runs to its
// end on the caller's bytes, whose buffer the work then keeps, and is dropped.
struct UnitWork {
  UnitWork(std::string_view input, const DeflateEffort& how)
      : data(input),
        effort(how),
        units(deflateUnitsOf(input.size(), how)),
        join(input, units),
        startedAt(units.size()) {}

  std::string_view data;  // in the caller's buffer, or once abandoned in `kept`
  ByteBuffer kept;        // the caller's buffer, while units abandoned still read it
  DeflateEffort effort;
  std::vector<DeflateUnit> units;
  std::mutex lock;
  DeflateJoin join;
  std::size_t next = 0;
  std::uint64_t deflatedBytes = 0;
  Clock::duration deflatingTime{};                          // of the units done, each from its start
  std::vector<std::optional<Clock::time_point>> startedAt;  // of the units being deflated
  bool abandoned = false;
  std::exception_ptr failure;

  // Deflates units until none is left, the work is abandoned or a unit fails.
  static void deflateUnits(const std::shared_ptr<UnitWork>& work) {
    try {
      const Compressor compressor = compressorOf(work->effort.level);
      for (;;) {
        std::unique_lock<std::mutex> hold(work->lock);
        if (work->abandoned || work->failure || work->next == work->units.size()) return;
        const std::size_t k = work->next++;
        const DeflateUnit unit = work->units[k];
        const std::string_view input = work->data.substr(unit.begin, unit.length);
        const Clock::time_point start = Clock::now();
        work->startedAt[k] = start;
        hold.unlock();

        UnitStream stream = deflateUnit(input, unit, work->effort, compressor.get());

        hold.lock();
        work->startedAt[k].reset();
        if (work->abandoned) return;
        work->join.add(k, std::move(stream));
        work->deflatedBytes += unit.length;
        work->deflatingTime += Clock::now() - start;
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(work->lock);
      if (!work->failure) work->failure = std::current_exception();
    }
  }

  // How much is deflated, counting a running unit in by the time it has run
  // at the speed of those done, short of its end. Under the lock.
  std::uint64_t estimatedBytes() const {
    std::uint64_t estimate = deflatedBytes;
    const double seconds = std::chrono::duration<double>(deflatingTime).count();
    if (deflatedBytes == 0 || seconds <= 0) return estimate;
    const double bytesPerSecond = static_cast<double>(deflatedBytes) / seconds;
    const Clock::time_point now = Clock::now();
    for (std::size_t k = 0; k < units.size(); ++k) {
      if (!startedAt[k]) continue;
      const double running = std::chrono::duration<double>(now - *startedAt[k]).count() * bytesPerSecond;
      estimate += static_cast<std::uint64_t>(std::min(running, 0.95 * static_cast<double>(units[k].length)));
    }
    return estimate;
  }
};

// Starts up to `threads` threads on the work; how many started.
std::size_t startThreads(const std::shared_ptr<UnitWork>& work, std::size_t threads) {
  std::size_t started = 0;
  for (; started < std::min(threads, work->units.size()); ++started) {
    try {
      std::thread([work] { UnitWork::deflateUnits(work); }).detach();
    } catch (const std::system_error&) {
      break;  // the threads that could be had do the work
    }
  }
  return started;
}

}  // namespace

std::optional<DeflatedStream> deflateInUnits(ByteBuffer& input, DeflateEffort effort, std::size_t threads,
                                             const WorkWatch& watch) {
  const std::string_view data = input.view();
  // Room for anything smaller than the input: a result that does not fit is not worth it.
  if (data.size() < 2) return std::nullopt;
  watch.safePoint();
  const auto work = std::make_shared<UnitWork>(data, effort);
  if (data.size() < kOnTheCallingThread || startThreads(work, threads) == 0) UnitWork::deflateUnits(work);
  const Clock::time_point begun = Clock::now();
  // However this ends, no unit starts afterwards, and those still running
  // take the caller's buffer with them.
  const struct Abandon {
    UnitWork& work;
    ByteBuffer& input;
    ~Abandon() {
      const std::lock_guard<std::mutex> hold(work.lock);
      work.abandoned = true;
      if (std::ranges::any_of(work.startedAt, [](const auto& started) { return started.has_value(); })) {
        work.kept = std::move(input);
      }
    }
  } abandon{*work, input};
  std::uint64_t reported = 0;
  std::uint64_t deflatedWhenReported = 0;
  Clock::time_point reportedAt = Clock::now();
  std::chrono::microseconds nextLook = kFirstLook;
  for (;;) {
    std::uint64_t estimate = 0;
    bool unitDone = false;
    bool complete = false;
    bool untaken = false;
    {
      const std::lock_guard<std::mutex> hold(work->lock);
      if (work->failure) std::rethrow_exception(work->failure);
      complete = work->join.complete();
      untaken = work->next == 0 && Clock::now() - begun >= kTakenWithin;
      unitDone = work->deflatedBytes != deflatedWhenReported;
      deflatedWhenReported = work->deflatedBytes;
      estimate = work->estimatedBytes();
    }
    if (complete) {
      watch.report(data.size(), data.size());
      return work->join.take();
    }
    if (untaken) UnitWork::deflateUnits(work);
    watch.safePoint();
    if (unitDone || Clock::now() - reportedAt >= kReportEvery) {
      // The figure never goes back, though the speed measured may.
      reported = std::max(reported, estimate);
      reportedAt = Clock::now();
      watch.report(reported, data.size());
    }
    std::this_thread::sleep_for(nextLook);
    nextLook = std::min<std::chrono::microseconds>(2 * nextLook, kLookEvery);
  }
}

std::optional<DeflatedStream> deflateWhole(ByteBuffer& data, DeflateEffort effort, const WorkWatch& watch) {
  return deflateInUnits(data, effort, usableThreads(), watch);
}

std::uint32_t crc32Of(std::string_view data, std::uint32_t crc) {
  return libdeflate_crc32(crc, data.data(), data.size());
}

std::string deflateLibraryVersion() {
  return LIBDEFLATE_VERSION_STRING;
}
