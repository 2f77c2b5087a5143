#pragma once

#include <string>
#include <vector>

struct FolderEntry {
  enum class Kind { File, Folder, Other };
  std::string name;         // as stored
  Kind kind = Kind::Other;  // what it leads to: a link counts as its target; Other for a dangling one
  bool link = false;        // a symbolic link or other reparse point
};

// Every entry directly in the folder but "." and "..", in no set order.
// Throws FileError naming the folder and the system's reason when it cannot be
// listed, wholly or partly: nothing in it is skipped unsaid.
std::vector<FolderEntry> listFolder(const std::string& folder);

// Every file below the folder, as paths relative to it joined with "/";
// folders reached through links are not entered. Throws FileError as listFolder does,
// naming the folder below that cannot be listed. With `others`, the entries
// that are neither files nor folders (pipes, devices, links to nothing) go there.
std::vector<std::string> everyFileBelow(const std::string& folder, std::vector<std::string>* others = nullptr);
