#pragma once

// Things where a file is expected that are no plain readable file, made with
// the system's own calls. What a system does not have (or, for the superuser,
// does not refuse) comes back as nothing, and a test leaves that case out.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct OddFile {
  std::string path;                   // what to give the program
  std::shared_ptr<void> holder = {};  // what must stay open meanwhile, closed when the last copy goes
};

// A named pipe at path. POSIX only: Windows keeps its pipes apart from folders.
std::optional<OddFile> makePipe(const std::string& path);

// A device to give in place of a file at path: on POSIX a link there to
// /dev/null, on Windows the NUL device itself, which no folder holds.
std::optional<OddFile> deviceInPlaceOf(const std::string& path);

// Two links at path that name each other. POSIX only: a Windows link needs a
// privilege a test cannot count on.
std::optional<OddFile> makeLinkLoop(const std::string& path);

// A file with the bytes that its owner may not read. POSIX only, and not for
// the superuser, who reads it all the same.
std::optional<OddFile> makeUnreadable(const std::string& path, std::string_view bytes);

// The folder at path, made one its owner may not enter or list. POSIX only,
// and not for the superuser, who goes in all the same. It may be entered again
// once the last copy goes, so that it can be deleted.
std::optional<OddFile> makeUnenterable(const std::string& path);

// A file with the bytes that another program holds open and shares with no one.
// Windows only: a POSIX program's open file stops no one else's read.
std::optional<OddFile> makeHeldOpen(const std::string& path, std::string_view bytes);
