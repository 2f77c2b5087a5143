#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What is wrong with a package a build has just written, each told once
// above the verdict: by its "Missing:" line, by the check's line, or, for the
// arena script, by the verdict alone.
struct PackageProblems {
  std::size_t filesFoundNowhere = 0;  // files the map uses, each named by a "Missing:" line
  std::string dataFolder;             // where they belong
  bool arenaEmpty = false;
  std::size_t otherErrors = 0;  // errors the check names
};

// How a front end's user mends what a build finds its package lacks.
struct Remedies {
  // Completes the note after a package without its custom files: "tick \"Pack custom files\" to pack".
  std::string packCustomFiles;
  std::string emptyArena;  // e.g. "press \"Write arena file\""
  // How to give a build its work name; empty: the refusal says only that it is empty.
  std::string emptyWorkName{};
};

// The line before "<work name>.pk3 Done." that says in one sentence what the
// package lacks and how to mend it; nothing when it lacks nothing.
std::optional<std::string> packageVerdict(std::string_view workName, const PackageProblems& problems,
                                          const Remedies& remedies);

// Whether an arena script says nothing: the game's menus list no map for it.
bool isEmptyArenaScript(std::string_view bytes);
