#pragma once

#include <string>

// The window's one file dialog. Handlers set the four settings, show it to
// open or to save a file, then read the chosen path; FileName is empty when
// the user cancelled.
class FilePicker {
 public:
  virtual ~FilePicker() = default;

  std::string DialogTitle;
  std::string InitDir;
  std::string Filter;      // a bare pattern such as "*.bsp"
  std::string DefaultExt;  // such as "*.bsp"

  virtual void ShowOpen() = 0;
  virtual void ShowSave() = 0;
  virtual std::string FileName() const = 0;
};

enum class DialogPurpose { Open, Save };

// Sets the dialog up for one kind of file ("*.bsp" as filter and default
// extension), shows it, and returns the chosen path: empty when cancelled.
std::string askForFile(FilePicker& fPicker, const std::string& title, const std::string& initDir,
                       const std::string& pattern, DialogPurpose purpose = DialogPurpose::Open);
