#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "shell/Form1.h"
#include "support/ScriptedPicker.h"
#include "support/WaitForBuild.h"

// The real window, started with a scripted file dialog and a fresh, empty
// program folder (unless the platform names another), plus the few lookups every window test needs.
class TestWindow {
 public:
  explicit TestWindow(Form1::Platform platform = {}) {
    auto scripted = std::make_unique<ScriptedPicker>();
    picker = scripted.get();
    platform.fPicker = std::move(scripted);
    const std::string folder = appDir.path().toStdString();
    if (!platform.programFolder) platform.programFolder = [folder] { return folder; };
    form = std::make_unique<Form1>(std::move(platform));
  }

  template <class Control>
  Control* get(const char* name) const {
    auto* control = form->findChild<Control*>(QLatin1String(name));
    if (control == nullptr) qFatal("no control named %s", name);
    return control;
  }

  // Clicks, and waits for a build the click started.
  void click(const char* name) const {
    press(name);
    waitForBuild(*form);
  }
  // Clicks and returns at once, a build still running.
  void press(const char* name) const { get<QAbstractButton>(name)->click(); }

  QStringList log() const {
    QStringList lines;
    const auto* list = get<QListWidget>("Debug_Out");
    for (int row = 0; row < list->count(); ++row) lines << list->item(row)->text();
    return lines;
  }

  // The log lines written since the start-up banner.
  QStringList logAfterBanner() const { return log().mid(7); }

  QString path(const QString& relative) const { return appDir.filePath(relative); }

  QTemporaryDir appDir;
  ScriptedPicker* picker = nullptr;
  std::unique_ptr<Form1> form;
};
