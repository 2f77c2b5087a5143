// What the asset discovery leaves out of a package: files outside the data
// folder, private or unloadable ones, and what a link reaches.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"
#include "support/AssetDataFolder.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileNameRules.h"
#include "support/GameFiles.h"
#include "support/SymbolicLink.h"

namespace {

// A worldspawn entity plus one misc_model entity whose model key names the file under test.
std::string modelEntity(const std::string& model) {
  return "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"misc_model\"\n\"model\" \"" + model + "\"\n}\n";
}

// Files a map names that must stay out of the package, and links in its data folder.
struct LeftOutCase {
  const char* name;
  std::string entities;
  // Files written into the data folder.
  Files source;
  Files outside;                                           // files beside the data folder
  std::vector<std::pair<std::string, std::string>> links;  // in the data folder, to a path from the root
  // Paths expected in the package, relative to the data folder.
  Lines entries;
  // The skippedLine text expected for each file left out, in order.
  Lines skipped;
};

// Builds the folder, writes the outside files and links, then expects no error and no unresolved
// name, only the given entries and skipped lines.
void checkLeftOut(const LeftOutCase& test) {
  const DataFolder folder(mapUsing({}, test.entities), test.source, {}, Base::None);
  // Outside files go under the root, beside the data folder, so links can lead out to them.
  writeTree(folder.root.path(), test.outside);
  for (const auto& [at, target] : test.links) {
    const std::string link = folder.sourceFolder() + "/" + at;
    // The '/' added above is always found; with at = "models", this makes only the data folder
    // itself.
    makeFolders(link.substr(0, link.rfind('/')));
    // Targets are given from the root; private/id_rsa becomes the root's private/id_rsa.
    makeSymbolicLink(folder.root.filePath(target), link);
  }
  const Discovery found = folder.discover();
  CHECK(found.errors == Lines());
  CHECK(entryPaths(found) == test.entries);
  Lines skippedLines;
  for (const SkippedFile& file : found.skipped) {
    skippedLines.push_back(skippedLine(file));
    CHECK(file.why.size() == 1);  // the entity that named it
  }
  CHECK(skippedLines == test.skipped);
  CHECK(unresolvedNames(found) == Lines());
}

}  // namespace

// Each model file exists in the data folder, yet it is left out because of its name or its kind;
// the non-ASCII name is reported with its bytes written as \xC3\xA9 escapes.
TEST_CASE("nothing private, unloadable or unwanted is packed") {
  const std::string hidden = ": it is hidden (a part of its name starts with \".\")";
  const LeftOutCase cases[] = {
      {"a hidden file named by an entity key",
       modelEntity(".ssh/id_rsa"),
       {{".ssh/id_rsa", "key"}},
       {},
       {},
       {},
       {"Left out: .ssh/id_rsa" + hidden}},
      {"a hidden file in a game folder",
       modelEntity("models/.env"),
       {{"models/.env", "secret"}},
       {},
       {},
       {},
       {"Left out: models/.env" + hidden}},
      {"a name past ASCII",
       modelEntity("models/caf\xc3\xa9.md3"),
       {{"models/caf\xc3\xa9.md3", "cafe"}},
       {},
       {},
       {},
       {"Left out: models/caf\\xC3\\xA9.md3: its name is not printable ASCII, which the game cannot load by name"}},
      {"game code",
       modelEntity("vm/qagame.qvm"),
       {{"vm/qagame.qvm", "code"}},
       {},
       {},
       {},
       {"Left out: vm/qagame.qvm: it is program code, which a map package must never carry: it runs on every "
        "player's machine"}},
      {"a configuration",
       modelEntity("autoexec.cfg"),
       {{"autoexec.cfg", "bind x quit"}},
       {},
       {},
       {},
       {"Left out: autoexec.cfg: it is a game configuration, which a map package must never carry: it changes every "
        "player's game"}},
      {"an editor's picture",
       modelEntity("models/mymap/skin.psd"),
       {{"models/mymap/skin.psd", "layers"}},
       {},
       {},
       {},
       {"Left out: models/mymap/skin.psd: it is another program's file, which the game never reads and every player "
        "downloads"}},
  };
  forEachCase(cases, checkLeftOut);
}

// Runs only where a backslash can be part of a file name.
TEST_CASE("a file whose name holds a backslash is not packed" * doctest::skip(!fileNamesHoldBackslashes())) {
  // Read with backslashes as separators, this name climbs two folders up from a.
  checkLeftOut({"",
                modelEntity("a\\..\\..\\evil.md3"),
                {{"a\\..\\..\\evil.md3", "evil"}},
                {},
                {},
                {},
                {"Left out: a\\..\\..\\evil.md3: its name holds \"\\\", which the game reads as a folder separator"}});
}

// Skipped wherever canMakeSymbolicLinks finds that links cannot be made.
TEST_CASE("nothing reached through a link out of the data folder is packed" * doctest::skip(!canMakeSymbolicLinks())) {
  const std::string outLink = ": it is reached through a symbolic link that leads out of the data folder";
  // A file is left out whether the link is the file itself or a folder on its path. The last
  // target lies under baseq3, inside the data folder, so that link is packed under its own name.
  const LeftOutCase cases[] = {
      {"a file linked out of the folder",
       modelEntity("models/mymap/lamp.md3"),
       {},
       {{"private/id_rsa", "key"}},
       {{"models/mymap/lamp.md3", "private/id_rsa"}},
       {},
       {"Left out: models/mymap/lamp.md3" + outLink}},
      {"a folder linked out of the folder",
       modelEntity("models/key"),
       {},
       {{"private/key", "key"}},
       {{"models", "private"}},
       {},
       {"Left out: models/key" + outLink}},
      {"a link that stays inside",
       modelEntity("models/mymap/alias.md3"),
       {{"models/mymap/lamp.md3", md3Model({})}},
       {},
       {{"models/mymap/alias.md3", "baseq3/models/mymap/lamp.md3"}},
       {"models/mymap/alias.md3"},
       {}},
  };
  forEachCase(cases, checkLeftOut);
}
