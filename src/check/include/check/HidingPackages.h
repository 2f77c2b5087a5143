#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What another package in a game's folder takes the game's eye off in one
// package: the game uses that package's file, shader or arena instead.
struct HidingPackage {
  std::string path;                  // as given
  std::vector<std::string> files;    // the one package's files it holds too, as the one package stores them
  std::vector<std::string> shaders;  // shaders the game reads from its scripts first
  bool arena = false;                // it has an arena for the one package's map
};

// The packages, in the order the game loads them, with the one at `index`
// looked at: each other package that hides something of it, in load order.
// A package that cannot be read hides nothing; the check says why it cannot.
std::vector<HidingPackage> packagesHiding(const std::vector<std::string>& packages, std::size_t index,
                                          const std::string& map);
