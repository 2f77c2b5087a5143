#pragma once

#include <array>
#include <string>

#include "inputs/ArenaScript.h"

// The window's controls as its handlers see them; each toolkit's window
// implements this over its own widgets.
class WindowControls {
 public:
  virtual ~WindowControls() = default;

  // "Map name:", "Map Description:" and "Map type:" as the user left them.
  virtual ArenaFields arenaFields() const = 0;
  // The arena editor's text, its lines ending in "\n".
  virtual std::string arenaEditorLines() const = 0;
  virtual std::array<bool, 9> tickedOptions() const = 0;  // CMP1 to CMP9
  virtual bool deleteDuplicatesTicked() const = 0;
  virtual bool packCustomFilesTicked() const = 0;

  // A chosen file's list holds its path as its only line; no path, no line.
  virtual void showMapFile(const std::string& path) = 0;
  virtual void showScreenshotFile(const std::string& path) = 0;
  virtual void showMapName(const std::string& name) = 0;
  virtual void showArenaFields(const ArenaFields& fields) = 0;
  // A script as the template makes it, lines ending in CR LF, or as a project
  // keeps it, in "\n".
  virtual void showArenaScript(const std::string& script) = 0;
  virtual void tickOption(int level) = 0;
  virtual void tickDeleteDuplicates(bool ticked) = 0;
  virtual void tickPackCustomFiles(bool ticked) = 0;
  virtual void showCaption(const std::string& caption) = 0;
  // Ends the program once the handler that asks has returned.
  virtual void quit() = 0;
};
