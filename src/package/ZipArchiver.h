#pragma once

#include <string>

// The zip component that writes packages.
class ZipArchiver {
 public:
  virtual ~ZipArchiver() = default;

  // Adds the file at source to the archive at package (created when missing)
  // as folderInArchive + the source's file name, deflated at level 1-9.
  // With replaceExisting an entry of the same name is replaced; without it,
  // such an entry makes the call fail. Throws FileError on failure, leaving
  // the archive as it was.
  virtual void AddToArchive(const std::string& source, const std::string& package, bool replaceExisting,
                            const std::string& folderInArchive, int level) = 0;
  // What the component has done so far, in a few words.
  virtual std::string ResultText() const = 0;
};
