/*
 * Runs a build on a jthread. start first stops and joins the previous thread. The new thread
 * builds through a PostedLog that posts lines and progress to the window's event thread. It runs
 * the after step only when packaging succeeded and no stop came, then posts the outcome last, so
 * finished sees every line before it.
 */
#include "window/BackgroundBuild.h"

#include <utility>

#include "PostedLog.h"

void BackgroundBuild::start(PackJob job, FileSystem& files, std::unique_ptr<PackageWriter> zip, ActivityLog& log,
                            Finished finished, AfterPackaged after) {
  stopAndWait();  // the last build has posted its result: only its thread's end is left
  thread_ = std::jthread([post = post_, job = std::move(job), &files, zip = std::move(zip), &log,
                          finished = std::move(finished), after = std::move(after)](std::stop_token stop) mutable {
    auto posted = std::make_shared<PostedLog>(post, log);
    const WorkWatch watch{stop, [posted](std::uint64_t done, std::uint64_t total) { posted->progress(done, total); }};
    BuildOutcome outcome = makePk3(job, files, *zip, *posted, watch);
    if (after && outcome.packaged() && !stop.stop_requested()) after(*posted, stop);
    post([finished = std::move(finished), outcome = std::move(outcome)] { finished(outcome); });
  });
}

void BackgroundBuild::stopAndWait() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}
