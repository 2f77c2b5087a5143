#pragma once

// What both windows do beyond their widgets, driven through stand-ins for the
// widgets, the dialog and the event thread: the handlers under test, as a
// toolkit's window would hold them.
#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "io/PathText.h"
#include "support/ScriptedPicker.h"
#include "support/TemporaryFolder.h"
#include "window/ActivityLog.h"
#include "window/WindowControls.h"
#include "window/WindowHandlers.h"

using Lines = std::vector<std::string>;

// The list a toolkit would show, as text.
class ListOfLines : public LogList {
 public:
  int count() const override { return static_cast<int>(lines.size()); }
  void append(const std::string& line) override { lines.push_back(line); }
  void setText(int row, const std::string& line) override { lines.at(static_cast<std::size_t>(row)) = line; }
  void selectOnly(int row) override { selected = row; }

  Lines lines;
  int selected = -1;
};

class StandInPreview : public ScreenshotPreview {
 public:
  std::optional<std::string> showPicture(const std::string& path) override {
    shown = path;
    return std::nullopt;
  }
  void showPlaceholder() override { shown = "placeholder"; }
  std::string shown;
};

// The controls, as the user left them and as the handlers showed them.
class StandInControls : public WindowControls {
 public:
  ArenaFields arenaFields() const override { return fields; }
  // As a toolkit's editor gives its text back: each line ending in "\n".
  std::string arenaEditorLines() const override {
    std::string lines = editor;
    for (std::size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) lines.erase(at, 1);
    return lines;
  }
  std::array<bool, 9> tickedOptions() const override { return options; }
  bool deleteDuplicatesTicked() const override { return deleteDuplicates; }
  bool packCustomFilesTicked() const override { return packCustomFiles; }
  void showMapFile(const std::string& path) override { mapList = path; }
  void showScreenshotFile(const std::string& path) override { screenshotList = path; }
  void showMapName(const std::string& name) override { fields.mapname = name; }
  void showArenaFields(const ArenaFields& shown) override { fields = shown; }
  void showArenaScript(const std::string& script) override { editor = script; }
  void tickOption(int level) override {
    options = {};
    options.at(static_cast<std::size_t>(level - 1)) = true;
  }
  void tickDeleteDuplicates(bool ticked) override { deleteDuplicates = ticked; }
  void tickPackCustomFiles(bool ticked) override { packCustomFiles = ticked; }
  void showCaption(const std::string& shown) override { caption = shown; }
  void quit() override { quitted = true; }

  ArenaFields fields = kStartArenaFields;
  std::string editor;
  std::array<bool, 9> options{true};
  bool deleteDuplicates = false;
  bool packCustomFiles = false;
  std::string mapList, screenshotList, caption;
  bool quitted = false;
};

// The event thread's queue: what the build posts runs only when the test lets it.
class EventQueue {
 public:
  PostToWindow poster() {
    return [this](std::function<void()> work) {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
      posted_.notify_one();
    };
  }
  // Runs what was posted, waiting for more, until the condition holds.
  void runUntil(const std::function<bool()>& done) {
    while (!done()) {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return !queue_.empty(); });
      std::function<void()> work = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      work();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

// A window over stand-ins, started in a fresh program folder of its own
// unless it is given one.
class StandInWindow {
 public:
  explicit StandInWindow(const std::string& programFolder = {},
                         std::function<std::unique_ptr<PackageWriter>()> newZip = nullptr)
      : folder_(programFolder.empty() ? own_.path() : programFolder) {
    auto scripted = std::make_unique<ScriptedPicker>();
    picker = scripted.get();
    WindowPlatform platform{.fPicker = std::move(scripted),
                            .files = nullptr,
                            .newZip = std::move(newZip),
                            .programFolder = [folder = folder_] { return folder; },
                            .openInBrowser =
                                [this](const std::string& page) {
                                  browsed.push_back(page);
                                  return browserFailure;
                                }};
    handlers = std::make_unique<WindowHandlers>(controls, log, preview, std::move(platform), events.poster());
    handlers->Form_Load("Toolkit 1.2");
  }

  // The folder it was started in, and a path below it.
  const std::string& folder() const { return folder_; }
  std::string path(const std::string& relative) const { return joinedPath(folder_, relative); }

  Lines linesAfterBanner() const { return {list.lines.begin() + 7, list.lines.end()}; }
  Lines linesSince(std::size_t before) const {
    return {list.lines.begin() + static_cast<std::ptrdiff_t>(before), list.lines.end()};
  }
  // "Set" beside the map or the screenshot, the dialog answering with the path.
  void pickMap(const std::string& path) {
    picker->answer(path);
    handlers->BSP_Pick_Click();
  }
  void pickScreenshot(const std::string& path) {
    picker->answer(path);
    handlers->SS_Pick_Click();
  }
  void tickLevel(int level) { controls.tickOption(level); }
  // "Make PK3", run to its end.
  void build() {
    handlers->Build_OK_Click();
    events.runUntil([this] { return !handlers->building(); });
  }
  // The same, returning the lines it logged.
  Lines buildLines() {
    const std::size_t before = list.lines.size();
    build();
    return linesSince(before);
  }

 private:
  TemporaryFolder own_;
  std::string folder_;

 public:
  StandInControls controls;
  ListOfLines list;
  ActivityLog log{list};
  StandInPreview preview;
  EventQueue events;
  ScriptedPicker* picker = nullptr;
  Lines browsed;  // the pages the browser was asked to open
  std::optional<std::string> browserFailure;
  std::unique_ptr<WindowHandlers> handlers;
};
