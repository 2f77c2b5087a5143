/*
 * Warns about packages already in the game's data folder that would win over the new package for
 * its files or shaders, or bring an arena for the same map. It lists the folder's archives, puts
 * the new package in place of any earlier build, and sorts them by file name. It then lets
 * packagesHiding find those that shadow it from the package's place in that order. Each finding
 * becomes one warning line naming a few items and the remedy. A folder that cannot be listed gives
 * a single line saying so.
 */
#include "game/HidingLines.h"

#include <algorithm>

#include "assets/Archives.h"
#include "check/HidingPackages.h"
#include "io/FileError.h"
#include "io/PathText.h"

namespace {

// Enough to show what is meant; the check over the folder names them all.
constexpr std::size_t kItemsNamed = 4;

std::vector<std::string> itemsOf(const HidingPackage& hiding) {
  std::vector<std::string> items = hiding.files;
  for (const std::string& shader : hiding.shaders) items.push_back("shader " + shader);
  return items;
}

std::string listed(const std::vector<std::string>& items) {
  std::string text;
  // Up to four items are all named. More than four show three and a count, so six items give "a,
  // b, c and 3 more".
  const std::size_t named = items.size() > kItemsNamed ? kItemsNamed - 1 : items.size();
  for (std::size_t index = 0; index < named; ++index) {
    // " and " goes before the last item only when every item is named; three items read "a, b and
    // c".
    text += (index == 0 ? "" : index + 1 == items.size() ? " and " : ", ") + items[index];
  }
  if (named < items.size()) text += " and " + std::to_string(items.size() - named) + " more";
  return text;
}

}  // namespace

std::vector<std::string> hidingLines(const std::string& package, const InstallPlan& plan, const std::string& workName) {
  const std::string dataFolder = parentFolder(plan.target);
  std::vector<std::string> packages;
  try {
    packages = archivesIn(dataFolder);
  } catch (const FileError& failure) {
    return {"Could not look for packages that would hide it: " + std::string(failure.what()) + "."};
  }
  // Any earlier build at the target is dropped, so the package is counted once, under its own
  // path.
  std::erase(packages, plan.target);
  packages.push_back(package);
  // stable_sort keeps packages with equal file names in their listed order; ours is the new
  // package's index after the sort.
  std::stable_sort(packages.begin(), packages.end(), [](const std::string& a, const std::string& b) {
    return lastPathComponent(a) < lastPathComponent(b);
  });
  const std::size_t ours =
      static_cast<std::size_t>(std::find(packages.begin(), packages.end(), package) - packages.begin());
  const std::string name = lastPathComponent(package);
  std::vector<std::string> lines;
  for (const HidingPackage& hiding : packagesHiding(packages, ours, workName)) {
    std::string what;
    if (const std::vector<std::string> items = itemsOf(hiding); !items.empty()) {
      what = "hides " + listed(items) + " of " + name + " in the game";
    }
    if (hiding.arena) what += (what.empty() ? "" : ", and ") + std::string("has an arena for map ") + workName + " too";
    lines.push_back("Warning: \"" + hiding.path + "\" " + what + ": give the map a work name that loads after \"" +
                    lastPathComponent(hiding.path) + "\", or move that package out of the game's folder.");
  }
  return lines;
}
