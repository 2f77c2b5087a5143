#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "io/FileSystem.h"
#include "makepk3/MakePk3.h"
#include "window/ActivityLog.h"
#include "window/PostToWindow.h"
#include "zip/PackageWriter.h"

// "Make PK3" off the event thread, so the window stays alive while it works:
// its lines, the running step's figure and at last its outcome reach the
// window through its event thread, in order.
class BackgroundBuild {
 public:
  using Finished = std::function<void(const BuildOutcome&)>;
  // What follows a build that packaged, on the same thread, its lines in the
  // same log; it is asked to stop as the build is.
  using AfterPackaged = std::function<void(P1& log, std::stop_token stop)>;

  explicit BackgroundBuild(PostToWindow post) : post_(std::move(post)) {}
  // A build still running uses what it was given: it stops first.
  ~BackgroundBuild() { stopAndWait(); }

  void start(PackJob job, FileSystem& files, std::unique_ptr<PackageWriter> zip, ActivityLog& log, Finished finished,
             AfterPackaged after = {});
  // Asks a running build to stop at its next safe point; its result still comes.
  void requestStop() { thread_.request_stop(); }
  void stopAndWait();

 private:
  PostToWindow post_;
  std::jthread thread_;
};
