#pragma once

#include <string>

#include "work/WorkWatch.h"

// The zip component that writes packages.
class PackageWriter {
 public:
  virtual ~PackageWriter() = default;

  // Adds the file at source to the archive at package (created when missing)
  // as folderInArchive + the source's file name, deflated at level 1-9. With
  // replaceExisting every entry of the same name (letter case aside, "\" read
  // as "/") is replaced; without it, such an entry makes the call fail. The
  // additions of one package take effect together, at Finish. Throws FileError.
  virtual void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                            const std::string& folderInArchive, int level) = 0;
  // The same, with the entry's whole name given: for a file packed under
  // another name than its own.
  virtual void AddToArchiveAs(const std::string& source, const std::string& package, bool replaceExisting,
                              const std::string& entryName, int level) = 0;
  // Writes the package with every addition in one go and reads it back: the
  // package is either the old one, untouched, or the new one, checked. Throws
  // FileError.
  virtual void Finish() = 0;
  // What the component has done so far, in a few words.
  virtual std::string ResultText() const = 0;

  // Long additions and Finish report how far they are, and stop at a safe
  // point when asked: they throw WorkStopped and leave the package as it was.
  void watchWith(WorkWatch watch) { watch_ = std::move(watch); }

 protected:
  WorkWatch watch_;
};
