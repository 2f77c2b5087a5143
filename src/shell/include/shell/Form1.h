#pragma once

#include <QFutureWatcher>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <stop_token>

#include "makepk3/MakePk3.h"
#include "io/FileSystem.h"
#include "project/FilePicker.h"
#include "project/ProjectState.h"
#include "project/ScreenshotPreview.h"
#include "shell/DebugOutLog.h"
#include "zip/PackageWriter.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

// The program's one window. Its handlers are thin: they gather what the window
// shows, call the action, and show what came back. "Make PK3" runs off the
// event thread, so the window stays alive while it works.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  // The outside world the window works through; an empty member gets the real one.
  struct Platform {
    std::unique_ptr<FilePicker> fPicker;
    std::unique_ptr<FileSystem> files;
    std::function<std::unique_ptr<PackageWriter>()> newZip;
    std::function<std::string()> programFolder;
  };

  explicit Form1(Platform platform = {});
  ~Form1() override;

  const ProjectState& state() const { return state_; }
  // From "Make PK3" until its last line is shown.
  bool building() const { return building_; }

 signals:
  void buildFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  void setTabOrder();
  void Form_Load();
  void BSP_Pick_Click();
  void SS_Pick_Click();
  void Make_Script_Click();
  void Build_OK_Click();
  void Open_P_Click();
  void sAve_P_Click();
  void Close_PK3_Click();

  // While a build runs, an action that would change its inputs or start
  // another gets one line and does nothing.
  bool refusedWhileBuilding();
  void showBuildResult();
  // Exit waits for a running build: it stops at its next safe point.
  void exitAfterBuild();

  void showProjectCaption();
  void showMapName(const std::string& name);
  std::array<bool, 9> tickedOptions() const;
  std::string projectDialogFolder() const;
  std::string mapnameBytes() const;
  std::string arenaEditorLines() const;

  ProjectState state_;
  std::string projectFile_;  // the project last opened or saved, if any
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

  std::unique_ptr<DebugOutLog> log_;
  std::unique_ptr<ScreenshotPreview> preview_;
  std::unique_ptr<FilePicker> fPicker_;
  std::unique_ptr<FileSystem> files_;
  std::function<std::unique_ptr<PackageWriter>()> newZip_;
  std::function<std::string()> programFolder_;

  bool building_ = false;
  bool exitWhenBuilt_ = false;
  std::stop_source buildStop_;
  QFutureWatcher<MakePk3Result> buildWatcher_;
};
