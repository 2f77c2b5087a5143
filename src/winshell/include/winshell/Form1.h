#pragma once

#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "window/WindowControls.h"
#include "window/WindowHandlers.h"

class ListBoxLog;
class LongLineTips;
class WicPreview;

// The program's one window, drawn with the Windows API: its controls, laid
// out in twips and scaled with the screen's DPI, and their wiring. What a
// click does is the handlers' below the toolkit.
class Form1 : private WindowControls {
 public:
  explicit Form1(HINSTANCE instance);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  // Shows the window and handles its messages until the program ends; the exit code.
  int run();
  // The files named on the program's command line.
  void openCommandLine(const std::vector<std::string>& arguments);

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  void command(int id);
  void closeAsked();
  void paintLines();
  void showLogMenu(LPARAM where);
  void copyLog(bool all);
  // Any thread: work for the event thread, in order.
  void post(std::function<void()> work);
  void runPosted();
  HWND control(int id) const { return GetDlgItem(window_, id); }
  std::string textOf(int id) const;
  void setTextOf(int id, const std::string& text);
  bool isTicked(int id) const;

  ArenaFields arenaFields() const override;
  std::string arenaEditorLines() const override;
  std::array<bool, 9> tickedOptions() const override;
  bool deleteDuplicatesTicked() const override;
  bool packCustomFilesTicked() const override;
  void showMapFile(const std::string& path) override;
  void showScreenshotFile(const std::string& path) override;
  void showMapName(const std::string& name) override;
  void showArenaFields(const ArenaFields& fields) override;
  void showArenaScript(const std::string& script) override;
  void tickOption(int level) override;
  void tickDeleteDuplicates(bool ticked) override;
  void tickPackCustomFiles(bool ticked) override;
  void showCaption(const std::string& caption) override;
  void quit() override;

  HINSTANCE instance_;
  HWND window_ = nullptr;
  int dpi_ = 96;
  std::array<HFONT, 3> fonts_{};  // by FontRole
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HACCEL menuKeys_ = nullptr;  // the menu items' shortcuts
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::unique_ptr<LongLineTips> longLineTips_;
  std::unique_ptr<ListBoxLog> log_;
  std::unique_ptr<WicPreview> preview_;
  std::unique_ptr<WindowHandlers> handlers_;  // last: a running build stops before the log and preview go
};
