#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "project/ProjectState.h"
#include "shell/DebugOutLog.h"
#include "window/WindowControls.h"
#include "window/WindowHandlers.h"

class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QRadioButton;
class QtScreenshotPreview;

// The program's one window, drawn with Qt: its controls and their wiring. What
// a click does is the handlers' below the toolkit; "Make PK3" runs off the
// event thread, so the window stays alive while it works.
class Form1 : public QWidget, private WindowControls {
  Q_OBJECT

 public:
  // The outside world the window works through; an empty member gets the real one.
  using Platform = WindowPlatform;

  explicit Form1(Platform platform = {});
  ~Form1() override;

  const ProjectState& state() const { return handlers_->state(); }
  // From "Make PK3" until its last line is shown.
  bool building() const { return handlers_->building(); }
  // The files named on the program's command line.
  void openCommandLine(const std::vector<std::string>& arguments);

 signals:
  void buildFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Handler = void (WindowHandlers::*)();
  void createControls();
  void createMenus();
  void setTabOrder();
  void takeDropsEverywhere();
  void exitClicked();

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

  std::string mapnameBytes() const;
  template <class Control>
  Control* control(const char* name) const {
    return findChild<Control*>(QLatin1String(name));
  }

  QListWidget* SS_ = nullptr;
  QListWidget* BSP_ = nullptr;
  QPlainTextEdit* Ar_Edit_ = nullptr;
  QLineEdit* mapname_ = nullptr;
  QLineEdit* mapdes_ = nullptr;
  QLineEdit* gametype_ = nullptr;
  QLabel* SS_Ex_ = nullptr;
  QCheckBox* OverW_ = nullptr;
  QCheckBox* Pack_Custom_ = nullptr;
  std::array<QRadioButton*, 9> options_{};
  QListWidget* Debug_Out_ = nullptr;
  QWidget* client_ = nullptr;  // the layout's client area, below the menu bar
  QMenuBar* menuBar_ = nullptr;

  std::unique_ptr<DebugOutLog> log_;
  std::unique_ptr<QtScreenshotPreview> preview_;
  std::unique_ptr<WindowHandlers> handlers_;  // last: a running build stops before the log and preview go
};
