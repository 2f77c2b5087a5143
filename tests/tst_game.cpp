// A package tried in the game: installed into the game's data folder, where no
// other package may lose its file and what would hide the map's is told, and
// the game started on the map. A stand-in game writes down what reached it;
// its folder's name has spaces and letters beyond ASCII, as Windows users'
// often have.
#include <doctest/doctest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/GameCommand.h"
#include "game/GameSettings.h"
#include "game/HidingLines.h"
#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/EnvironmentVariable.h"
#include "support/GameFiles.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/RawZip.h"
#include "support/SampleFiles.h"
#include "support/TemporaryFolder.h"

namespace {

// Builds the text of one shader script that defines the given name with a single lightmap stage;
// the tests put the same name into several packages to check which package's definition the game
// would use.
std::string shader(const std::string& name) {
  return name + "\n{\n  {\n    map $lightmap\n  }\n}\n";
}

// Reads the game's record file and returns, in file order, the rest of each line that starts with
// the kind and a space: with kind "argument", the line "argument two words" gives "two words", so
// an argument holding spaces comes back as one entry.
std::vector<std::string> recordLines(const std::string& path, const char* kind) {
  std::vector<std::string> found;
  // The space keeps a kind from matching a longer word that merely starts with it.
  const std::string prefix = std::string(kind) + " ";
  for (const std::string& line : outputLines(fileBytes(path))) {
    if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

// A game installed in a folder of its own: its program, and its data folder
// "baseq3" with the game's own archive; beside it a mapper's map and
// screenshot, and a settings folder of the test's own.
struct GameSetupOnDisk {
  // Order matters here: makeFolders on the data folder also creates the game folder around it,
  // which must exist before copy_file writes the program into it.
  GameSetupOnDisk() {
    const std::string fake = FAKE_GAME;
    // The program keeps the extension of the file named by FAKE_GAME, so an executable suffix,
    // where the platform has one, survives the copy.
    program = joinedPath(gameFolder(), "quake3") + utf8Path(fileSystemPath(fake).extension());
    makeFolders(data());
    std::filesystem::copy_file(fileSystemPath(fake), fileSystemPath(program));
    // pak0.pk3 holds only a texture, never the map's files, so it hides nothing; the tests still
    // expect it among the packages the game found.
    writeFile(joinedPath(data(), "pak0.pk3"), rawZip({{"textures/base/wall.tga", "stock"}}));
    // The map and screenshot sit in root, the folder pack runs in, so the relative paths pack
    // passes resolve to them.
    writeTree(root.path(), {{"maps/crate_yard.bsp", loadableMap(4096)}, {"shot.jpg", shotBytes(600, 1)}});
  }
  std::string gameFolder() const {
    // The name is split into separate literals because a hex escape runs on through every hex
    // digit after it: "\x9cber" would be read as one escape rather than a byte followed by "ber".
    return root.filePath(
        "Game Folder \xc3\x9c"
        "ber Sp\xc3\xa4"
        "t");
  }
  std::string data() const { return joinedPath(gameFolder(), "baseq3"); }
  std::string record() const { return joinedPath(gameFolder(), "fake-game-record.txt"); }
  // pack passes "-C root/app", so the built package lands in app/PK3 under the map's name.
  std::string built() const { return root.filePath("app/PK3/crate_yard.pk3"); }
  std::string installed() const { return joinedPath(data(), "crate_yard.pk3"); }

  // cratewright-pack with the map, rebuilding it as often as asked, its
  // settings read from the test's own folder.
  ProgramRun pack(std::vector<std::string> options) const {
    // "-C" goes first and the fixed options last, so every run rebuilds the same map with the same
    // description. Both XDG_CONFIG_HOME and APPDATA point at root/config, so saved settings stay
    // inside the test's folder on any platform.
    options.insert(options.begin(), {"-C", root.filePath("app")});
    options.insert(options.end(), {"-r", "-d", "A yard of crates", "maps/crate_yard.bsp", "shot.jpg"});
    return ::pack(options, root.path(),
                  {{"XDG_CONFIG_HOME", root.filePath("config")}, {"APPDATA", root.filePath("config")}});
  }
  std::vector<std::string> game(std::vector<std::string> options) const {
    // Naming the program and data folder on the command line keeps these runs from depending on
    // any saved game settings.
    options.insert(options.begin(), {"--game", program, "--game-data", data()});
    return options;
  }

  TemporaryFolder root;
  std::string program;
};

// Compares folders by identity on disk, not by spelling; the error_code overload returns false for
// a missing path instead of throwing.
bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(fileSystemPath(a), fileSystemPath(b), error);
}

}  // namespace

// Expected order of the game's arguments: sv_pure 0 and devmap with the map's name come first,
// then the extra arguments, where the quoted "two words" must reach the game as one argument.
TEST_CASE("--play installs the package and starts the game on the map from its own folder") {
  const GameSetupOnDisk game;
  const ProgramRun run = game.pack(game.game({"--play", "--game-args", "+set fake_note \"two words\""}));
  REQUIRE_MESSAGE(run.status == 0, run.err);
  CHECK(run.err == "");
  const std::vector<std::string> lines = outputLines(run.out);
  REQUIRE(lines.size() >= 3);
  CHECK(lines[lines.size() - 2] == "Installed crate_yard.pk3 into \"" + game.data() + "\".");
  CHECK(lines.back().starts_with("Starting the game in \""));
  CHECK(lines.back().ends_with(" +set sv_pure 0 +devmap crate_yard +set fake_note \"two words\""));
  CHECK(fileBytes(game.installed()) == fileBytes(game.built()));

  CHECK(sameFolder(recordLines(game.record(), "folder").at(0), game.gameFolder()));
  CHECK(recordLines(game.record(), "argument") ==
        std::vector<std::string>{"+set", "sv_pure", "0", "+devmap", "crate_yard", "+set", "fake_note", "two words"});
  CHECK(recordLines(game.record(), "package") == std::vector<std::string>{"crate_yard.pk3", "pak0.pk3"});
}

TEST_CASE("a package of the same name is replaced only when it is an earlier build of the map") {
  const GameSetupOnDisk game;
  // The second build differs only in its screenshot and level; both contain maps/crate_yard.bsp,
  // so the installed file counts as an earlier build and is replaced.
  REQUIRE(game.pack(game.game({"--install"})).status == 0);
  writeFile(game.root.filePath("shot.jpg"), shotBytes(700, 2));
  const ProgramRun again = game.pack(game.game({"--install", "-l", "9"}));
  REQUIRE_MESSAGE(again.status == 0, again.err);
  CHECK(outputLines(again.out).back() ==
        "Installed crate_yard.pk3 into \"" + game.data() + "\", replacing an earlier build of it.");
  CHECK(fileBytes(game.installed()) == fileBytes(game.built()));
  CHECK_FALSE(existsOnDisk(game.record()));  // --install alone starts nothing

  // A package of the same name without the map's file is refused: exit status 1, the file left as
  // it was, and the game not started.
  const std::string foreign = rawZip({{"maps/other_map.bsp", "theirs"}});
  writeFile(game.installed(), foreign);
  const ProgramRun refused = game.pack(game.game({"--play"}));
  CHECK(refused.status == 1);
  CHECK(refused.err == "Not installed: \"" + game.installed() +
                           "\" is another package, without maps/crate_yard.bsp: move it out of the game's folder, "
                           "or give the map another work name.\n");
  CHECK(fileBytes(game.installed()) == foreign);
  CHECK_FALSE(existsOnDisk(game.record()));
  CHECK(filesBelow(game.data()) == std::vector<std::string>{"crate_yard.pk3", "pak0.pk3"});
}

TEST_CASE("a package that loads later and holds the map's files is told, and the test goes on") {
  const GameSetupOnDisk game;
  // The name "zz_remake.pk3" makes it load after crate_yard.pk3 while holding the map's file; this
  // only warns, and the game still starts with all three packages.
  writeFile(joinedPath(game.data(), "zz_remake.pk3"), rawZip({{"maps/crate_yard.bsp", "another map"}}));
  const ProgramRun run = game.pack(game.game({"--play"}));
  REQUIRE_MESSAGE(run.status == 0, run.err);
  CHECK(run.err == "Warning: \"" + joinedPath(game.data(), "zz_remake.pk3") +
                       "\" hides maps/crate_yard.bsp of crate_yard.pk3 in the "
                       "game: give the map a work name that loads after \"zz_remake.pk3\", or move that package out of "
                       "the game's folder.\n");
  CHECK(recordLines(game.record(), "package") ==
        std::vector<std::string>{"crate_yard.pk3", "pak0.pk3", "zz_remake.pk3"});
}

TEST_CASE("what in the data folder would hide a package: later files, shaders read first, arenas of its map") {
  const TemporaryFolder root;
  const std::string script = "textures/yard/glow";
  const std::string ours = root.filePath("built/crate_yard.pk3");
  const std::string data = root.filePath("baseq3");
  makeFolders(root.filePath("built"));
  makeFolders(data);
  writeFile(ours, rawZip({{"maps/crate_yard.bsp", loadableMap(256)},
                          {"textures/yard/wall.tga", "ours"},
                          {"scripts/crate_yard.shader", shader(script)},
                          {"scripts/crate_yard.arena", "{\nmap \"crate_yard\"\n}\n"}}));
  // Loads first: the package's files win over its.
  writeFile(joinedPath(data, "aa_old.pk3"), rawZip({{"textures/yard/wall.tga", "old"}}));
  // Loads later, with the texture, and a script read after the package's: the game takes both from it.
  writeFile(joinedPath(data, "zz_tex.pk3"),
            rawZip({{"textures/yard/wall.tga", "theirs"}, {"scripts/zz_tex.shader", shader(script)}}));
  // Loads later, but its script is read after the package's: the package's definition wins.
  writeFile(joinedPath(data, "zz_glow.pk3"), rawZip({{"scripts/a_glow.shader", shader(script)}}));
  writeFile(joinedPath(data, "other.pk3"), rawZip({{"scripts/other.arena", "{\nmap \"crate_yard\"\n}\n"}}));
  writeFile(joinedPath(data, "crate_yard.pk3"), rawZip({{"maps/crate_yard.bsp", "an earlier build"}}));

  // With replaces set, the crate_yard.pk3 already in the data folder is the file being
  // overwritten, so it is not reported as hiding anything; aa_old.pk3 loads earlier and is not
  // reported either.
  const InstallPlan plan{.target = joinedPath(data, "crate_yard.pk3"), .replaces = true, .refusal = std::nullopt};
  const std::string mend = ", or move that package out of the game's folder.";
  // Only other.pk3, with an arena for the same map, and zz_tex.pk3, with both the texture and the
  // shader, give warnings; the expected lines come in package-name order.
  CHECK(hidingLines(ours, plan, "crate_yard") ==
        std::vector<std::string>{
            "Warning: \"" + joinedPath(data, "other.pk3") +
                "\" has an arena for map crate_yard too: give the map a work name that "
                "loads after \"other.pk3\"" +
                mend,
            "Warning: \"" + joinedPath(data, "zz_tex.pk3") +
                "\" hides textures/yard/wall.tga and shader textures/yard/glow of "
                "crate_yard.pk3 in the game: give the map a work name that loads after "
                "\"zz_tex.pk3\"" +
                mend,
        });
}

TEST_CASE("a game that cannot start, or ends at once with a failure, is one line and exit status 1") {
  struct Case {
    const char* name;
    bool missing;           // the program named is not there
    const char* arguments;  // for the game
    std::string lineStart;  // of the one line on standard error
    std::string lineEnd;
  };
  const Case cases[] = {
      {"a missing program", true, "", "Could not start the game \"", "no game\": No such file or directory.\n"},
      {"a game that ends with status 3", false, "+set fake_exit 3", "The game \"",
       "\" ended at once with status 3: its own console or log says why.\n"},
  };
  forEachCase(cases, [](const Case& each) {
    const GameSetupOnDisk game;
    // A path under root that was never created, with a space in it, so the error line must end
    // with the path's last part.
    const std::string program = each.missing ? game.root.filePath("no game") : game.program;
    // Here the game's extra arguments go as one string, split by the program; "+set fake_exit 3"
    // makes the game exit at once with status 3.
    const ProgramRun run =
        game.pack({"--play", "--game", program, "--game-data", game.data(), "--game-args", each.arguments});
    CHECK(run.status == 1);
    CHECK(run.err.starts_with(each.lineStart));
    CHECK(run.err.ends_with(each.lineEnd));
    CHECK(outputLines(run.err).size() == 1);
    CHECK(fileBytes(game.installed()) == fileBytes(game.built()));  // installed all the same
  });
}

TEST_CASE("the game runs on by itself: cratewright-pack does not wait for it to end") {
  const GameSetupOnDisk game;
  // "+set fake_wait 1" makes the game wait for a "release" file in its folder before writing its
  // end mark, so pack has to return while the game still runs.
  const ProgramRun run = game.pack(game.game({"--play", "--game-args", "+set fake_wait 1"}));
  CHECK_MESSAGE(run.status == 0, run.err);
  CHECK(existsOnDisk(game.record()));
  const std::string ended = joinedPath(game.gameFolder(), "fake-game-ended.txt");
  CHECK_FALSE(existsOnDisk(ended));  // it waits for the release, which only comes now
  writeFile(joinedPath(game.gameFolder(), "release"), "");
  // 600 tries of 100 ms give the game up to a minute to see the release file and write
  // "fake-game-ended.txt".
  for (int tries = 0; tries < 600 && !existsOnDisk(ended); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  CHECK(existsOnDisk(ended));
}

TEST_CASE("--dry-run says what would be installed and run, and does neither") {
  const GameSetupOnDisk game;
  const ProgramRun run = game.pack(game.game({"--play", "--dry-run"}));
  REQUIRE_MESSAGE(run.status == 0, run.err);
  const std::vector<std::string> lines = outputLines(run.out);
  REQUIRE(lines.size() >= 2);
  CHECK(lines[lines.size() - 2] == "Would install crate_yard.pk3 into \"" + game.data() + "\".");
  CHECK(lines.back().starts_with("Would start the game in \""));
  CHECK(lines.back().ends_with(" +set sv_pure 0 +devmap crate_yard"));
  // Only the game's own archive is there: nothing was installed and nothing was started.
  CHECK(filesBelow(game.data()) == std::vector<std::string>{"pak0.pk3"});
  CHECK_FALSE(existsOnDisk(game.record()));
}

TEST_CASE("the game set once is the settings file's; a project's own game wins over it") {
  const GameSetupOnDisk game;
  const std::string config = game.root.filePath("config");
  const ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", config);
  const ScopedEnvironmentVariable appData("APPDATA", config);
  // The argument holds an escaped quote, so the comparison below checks that writing and reading
  // the settings keep it unchanged.
  const GameSetup set{.program = game.program, .dataFolder = game.data(), .arguments = "+set fake_note \"a \\\" b\""};
  const std::string path = writeGameSettings(set);
  // The settings file sits one folder below config, whichever of the two variables the platform
  // reads.
  CHECK(sameFolder(parentFolder(parentFolder(path)), config));
  CHECK(readGameSettings().game == set);
  CHECK_FALSE(readGameSettings().problem);

  // With no --game options, pack takes program and data folder from the settings just written.
  REQUIRE(game.pack({"--play"}).status == 0);
  CHECK(existsOnDisk(game.installed()));

  const std::string elsewhere = game.root.filePath("other data");
  makeFolders(elsewhere);
  // The project's [game] data names another folder, and the install lands there rather than in the
  // saved data folder.
  writeFile(game.root.filePath("yard.cwproj"),
            "version = 1\n[files]\nmap = 'maps/crate_yard.bsp'\nscreenshot = 'shot.jpg'\n"
            "[game]\ndata = '" +
                elsewhere + "'\n");
  const ProgramRun project = game.pack({"--project", "yard.cwproj", "--install"});
  CHECK_MESSAGE(project.status == 0, project.err);
  CHECK(existsOnDisk(joinedPath(elsewhere, "crate_yard.pk3")));

  // The quoted value is never closed, so the whole file is ignored: the game read back is an empty
  // GameSetup and the problem names the file, line and column.
  writeFile(path, "[game]\nprogram = '" + game.program + "\n");
  const GameSettingsRead damaged = readGameSettings();
  CHECK(damaged.game == GameSetup{});
  REQUIRE(damaged.problem);
  CHECK(damaged.problem->starts_with("Ignored the settings file: \"" + path + "\" line 2, column "));
  const ProgramRun run = game.pack({"--play"});
  CHECK(run.status == 1);
  CHECK(outputLines(run.err).size() == 2);  // the settings file's line, and the data folder's
}

TEST_CASE("the game's extra arguments split at spaces, a quoted part kept whole") {
  // Runs of spaces and tabs count as one separator; an empty input gives no arguments, while a
  // quoted empty pair "" gives one empty argument.
  CHECK(splitArguments("") == std::vector<std::string>{});
  CHECK(splitArguments("  +set  r_mode 4\t+exec \"my game.cfg\" \"\"") ==
        std::vector<std::string>{"+set", "r_mode", "4", "+exec", "my game.cfg", ""});
}
