/*
 * Words the one line logged after a package is written that still has problems. Each problem adds
 * a clause to what is wrong and a matching mend, and both lists are joined into one sentence.
 */
#include "makepk3/PackageVerdict.h"

#include <vector>

namespace {

std::string joined(const std::vector<std::string>& parts, const char* last) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // Parts "a", "b", "c" with last " and " give "a, b and c"; a single part stands alone.
    text += (k == 0 ? "" : k + 1 == parts.size() ? last : ", ") + parts[k];
  }
  return text;
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::optional<std::string> packageVerdict(std::string_view workName, const PackageProblems& problems,
                                          const Remedies& remedies) {
  std::vector<std::string> wrong;
  std::vector<std::string> mends;
  if (const std::size_t files = problems.filesFoundNowhere; files > 0) {
    wrong.push_back(counted(files, "file its map uses is", "files its map uses are") + " found nowhere (named above)");
    mends.push_back(std::string(files == 1 ? "put it" : "put them") + " in the data folder \"" + problems.dataFolder +
                    "\"");
  }
  if (problems.arenaEmpty) {
    wrong.push_back("its arena script is empty, so the game's menus will not list the map");
    mends.push_back(remedies.emptyArena);
  }
  if (const std::size_t errors = problems.otherErrors; errors > 0) {
    wrong.push_back("the check finds " + counted(errors, "more error", "more errors") + " in it (above)");
    mends.push_back(errors == 1 ? "mend what it names" : "mend what they name");
  }
  if (wrong.empty()) return std::nullopt;
  // With one file found nowhere and nothing else, this reads "<name>.pk3 is written, but 1 file
  // its map uses is found nowhere (named above): put it in the data folder "<folder>", then build
  // again."
  return std::string(workName) + ".pk3 is written, but " + joined(wrong, " and ") + ": " + joined(mends, ", ") +
         ", then build again.";
}

bool isEmptyArenaScript(std::string_view bytes) {
  // Empty bytes, or only spaces, tabs and line breaks, count as an empty script.
  return bytes.find_first_not_of(" \t\r\n") == std::string_view::npos;
}
