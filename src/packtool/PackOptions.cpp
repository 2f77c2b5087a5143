/*
 * Turns the pack tool's command line into PackOptions. getopt_long reads the options: those that
 * reshape the project are collected in an Overlay, and the tool's own switches go straight into
 * the options. After that, the operand count is checked against whether --project was given, the
 * named project file is read through the FileSystem, and the overlay is laid over that project (or
 * over the Project that PackOptions starts with). Later checks then refuse impossible
 * combinations. Each refusal returns a UsageError, an unreadable project file a StartFailure, and
 * -h or --version an InfoRequest.
 */
#include "PackOptions.h"

#include <getopt.h>

#include <charconv>

#include "assets/SourceFolder.h"
#include "cmdline/CommandLine.h"
#include "inputs/ArenaScript.h"
#include "inputs/WorkName.h"
#include "io/PathText.h"
#include "projectfile/ProjectFile.h"

namespace {

// Codes for options with no short letter start at 256, above every char value, so getopt_long's
// return for them can never equal a short option's letter; each later enumerator counts up by one.
enum LongOnly {
  kDryRun = 256,
  kVersion,
  kAssets,
  kBase,
  kStrict,
  kWhy,
  kProject,
  kInstall,
  kPlay,
  kGame,
  kGameData,
  kGameArgs
};

// The table getopt_long walks, ended by the all-null entry. Options that have a letter return that
// letter, so both spellings share one case. --assets takes an optional argument, so its value is
// only seen when written as --assets=DIR.
const option kOptions[] = {
    {"directory", required_argument, nullptr, 'C'},
    {"name", required_argument, nullptr, 'n'},
    {"description", required_argument, nullptr, 'd'},
    {"types", required_argument, nullptr, 't'},
    {"arena", required_argument, nullptr, 'a'},
    {"level", required_argument, nullptr, 'l'},
    {"replace", no_argument, nullptr, 'r'},
    {"dry-run", no_argument, nullptr, kDryRun},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"assets", optional_argument, nullptr, kAssets},
    {"base", required_argument, nullptr, kBase},
    {"strict", no_argument, nullptr, kStrict},
    {"why", no_argument, nullptr, kWhy},
    {"project", required_argument, nullptr, kProject},
    {"install", no_argument, nullptr, kInstall},
    {"play", no_argument, nullptr, kPlay},
    {"game", required_argument, nullptr, kGame},
    {"game-data", required_argument, nullptr, kGameData},
    {"game-args", required_argument, nullptr, kGameArgs},
    {nullptr, 0, nullptr, 0},
};

// Accepts only a text that is wholly a decimal int from 1 to 9. "5" gives 5. "5x" fails because
// end stops short, and "" fails with an error. "10" and "-3" parse but fail the range check, and a
// number too big for int fails with result_out_of_range.
std::optional<int> levelFrom(std::string_view text) {
  int level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (error != std::errc() || end != text.data() + text.size() || level < 1 || level > 9) return std::nullopt;
  return level;
}

// The options that lay themselves over the project; what is not given stays
// the project's.
struct Overlay {
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> types;
  std::optional<int> level;
  std::optional<std::pair<std::string, std::string>> files;  // MAP and SCREENSHOT
  // These two can only turn the project's flags on; layOver ORs them, so a project saved with the
  // flag keeps it.
  bool replace = false;
  bool assets = false;
};

// A map given anew names the work name and the map name as picking it in the
// window does, unless --name names both; a field given anew asks for a script
// composed from the fields.
void layOver(Project& project, const Overlay& given, bool fromFile) {
  // Parsing fills files only when both MAP and SCREENSHOT are given, so the two paths are always
  // replaced together.
  if (given.files) {
    project.map = given.files->first;
    project.screenshot = given.files->second;
  }
  // The work name is derived again when --name or new files are given, or when no project file was
  // read. A project read from a file, with neither of these, keeps its saved name. With no --name,
  // the map "dm7.bsp" names the work "dm7", and the arena's map name follows it.
  if (given.name || given.files || !fromFile) {
    project.workName = given.name.value_or(workNameFromMapPath(project.map));
    project.fields.mapname = project.workName;
  }
  if (given.description) project.fields.mapdes = *given.description;
  if (given.types) project.fields.gametype = *given.types;
  // A changed arena field empties the saved script text. The build then composes a new script from
  // the fields instead of packing the project's old one, and the empty text is also what makes
  // parsePackOptions check the fields.
  if (given.name || given.description || given.types) project.arenaText.clear();
  if (given.level) project.level = *given.level;
  project.deleteDuplicates = project.deleteDuplicates || given.replace;
  project.packCustomFiles = project.packCustomFiles || given.assets;
}

// The window says "Missing info!" for these; a script gets told which one.
std::optional<std::string> arenaFieldsProblem(const ArenaFields& fields, bool nameFromMap) {
  if (fields.mapname.empty() && !nameFromMap) return "the map name (--name) is empty";
  if (fields.mapdes.empty()) return "the description (--description) is empty";
  if (fields.gametype.empty()) return "the game types (--types) are empty";
  return arenaFieldProblem(fields);
}

}  // namespace

ParsedCommandLine<PackOptions> parsePackOptions(int argc, char* argv[], const FileSystem& files) {
  PackOptions options;
  startOptions();
  Overlay given;
  // Set only by a non-empty --assets=DIR; otherwise it is derived from the map's path after the
  // project is known.
  std::optional<std::string> dataFolder;
  for (;;) {
    // The leading ':' makes getopt_long return ':' rather than '?' for a missing argument. Both go
    // to the default case, which builds the message with refusedOption.
    const int code = getopt_long(argc, argv, ":C:n:d:t:a:l:rqh", kOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case 'C':
        options.directory = systemPath(optarg);
        break;
      case 'n':
        given.name = optarg;
        break;
      case 'd':
        given.description = optarg;
        break;
      case 't':
        given.types = optarg;
        break;
      case 'a':
        options.arenaFile = systemPath(optarg);
        break;
      case 'l':
        // A bad level ends parsing at once with a usage error, and any options after it are left
        // unread.
        given.level = levelFrom(optarg);
        if (given.level) break;
        return UsageError{"the level must be a whole number from 1 to 9, not '" + std::string(optarg) + "'"};
      case 'r':
        given.replace = true;
        break;
      case kDryRun:
        options.dryRun = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case 'h':
        return InfoRequest::Help;
      case kVersion:
        return InfoRequest::Version;
      case kAssets:
        given.assets = true;
        // Both "--assets" and "--assets=" turn packing on but leave dataFolder unset, so the map's
        // own folder is used.
        if (optarg != nullptr && *optarg != '\0') dataFolder = systemPath(optarg);
        break;
      case kBase:
        options.bases.push_back(systemPath(optarg));
        break;
      case kStrict:
        options.strict = true;
        break;
      case kWhy:
        options.why = true;
        break;
      case kProject:
        options.projectFile = systemPath(optarg);
        break;
      case kInstall:
        // --install never downgrades a --play given before it, and --play always overrides, so
        // both orders end with InstallAndPlay.
        if (!options.gameSteps) options.gameSteps = GameTrial::Steps::Install;
        break;
      case kPlay:
        options.gameSteps = GameTrial::Steps::InstallAndPlay;
        break;
      case kGame:
        options.game.program = systemPath(optarg);
        break;
      case kGameData:
        options.game.dataFolder = systemPath(optarg);
        break;
      case kGameArgs:
        options.game.arguments = optarg;
        break;
      default:
        return UsageError{refusedOption(code, argv)};
    }
  }
  // Any game setting that differs from a default GameSetup counts as given.
  if (!options.gameSteps && options.game != GameSetup{}) {
    return UsageError{"--game, --game-data and --game-args go with --install or --play"};
  }
  // Operands are the arguments from optind on. With --project there may be none or two; without
  // it, exactly two.
  const int operands = argc - optind;
  if (options.projectFile && operands == 1) {
    return UsageError{"with --project, give both MAP and SCREENSHOT or neither"};
  }
  if (!options.projectFile && operands < 2) {
    return UsageError{operands == 0 ? "missing MAP and SCREENSHOT" : "missing SCREENSHOT"};
  }
  if (operands > 2) {
    // "--assets DIR" reads DIR as an operand: an optional value needs the "=".
    if (given.assets && !dataFolder && operands == 3) {
      return UsageError{"give the data folder as --assets=" + std::string(argv[optind]) + ", with \"=\""};
    }
    return UsageError{"unexpected operand '" + std::string(argv[optind + 2]) + "'"};
  }
  if (operands == 2) given.files = {systemPath(argv[optind]), systemPath(argv[optind + 1])};
  if (options.projectFile) {
    try {
      // readProjectFile throws ProjectFileError when the file cannot be used. Unknown keys do not
      // stop the read; they only become a warning.
      ProjectRead read = readProjectFile(*options.projectFile, files);
      if (!read.unknownKeys.empty()) {
        options.warnings.push_back(unknownKeysLine(*options.projectFile, read.unknownKeys));
      }
      options.project = std::move(read.project);
    } catch (const ProjectFileError& failure) {
      return StartFailure{failure.what()};
    }
  }
  // Copied before layOver so buildsTheProject can see whether the overlay changed the name. With a
  // saved name "dm7" and a map operand "dm7b.bsp" with no --name, the names differ and
  // buildsTheProject is false.
  const std::string projectWorkName = options.project.workName;
  layOver(options.project, given, options.projectFile.has_value());
  options.buildsTheProject = options.projectFile && options.project.workName == projectWorkName;
  // A work name taken from the map's file name is refused by the build, which says why.
  const bool nameFromMap = !given.name && (given.files || !options.projectFile);
  // The fields matter only when the build will compose the script, that is, with neither --arena
  // nor saved script text.
  if (!options.arenaFile && options.project.arenaText.empty()) {
    if (auto problem = arenaFieldsProblem(options.project.fields, nameFromMap)) return UsageError{std::move(*problem)};
  }
  // Checked after layOver, so a project saved with "Pack custom files" allows --strict and --why
  // without --assets.
  if (!options.project.packCustomFiles && (options.strict || options.why)) {
    return UsageError{"--strict and --why go with --assets"};
  }
  if (options.project.packCustomFiles) {
    // Without --assets=DIR the folder is derived from the map's path; when none can be found, the
    // build is refused below.
    if (!dataFolder) dataFolder = sourceFolderOfMap(options.project.map);
    if (!dataFolder) {
      // The prefix tells a user who never typed --assets that packing was asked for by the
      // project.
      return UsageError{std::string(options.projectFile ? "the project packs custom files, but " : "") +
                        "the map is not in a maps/ folder: give its data folder as --assets=DIR"};
    }
    options.dataFolder = *dataFolder;
  }
  return options;
}

// Builds the help text with the program name in both usage lines. The default arena description
// and types are spliced in from the same constants the code uses, so the help always shows the
// real defaults.
std::string packUsage(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name + " [OPTION]... MAP SCREENSHOT\n" + "  or:  " + name +
         R"( --project FILE [OPTION]... [MAP SCREENSHOT]
Stage a compiled map, its level screenshot and an arena script, and pack them
into PK3/<work name>.pk3, as the Cratewright window's "Make PK3" does.

  -C, --directory DIR     stage into DIR/output/ and pack into DIR/PK3/
                            (default: the current directory)
  -n, --name NAME         the work name and the arena's map name
                            (default: the map's file name less ".bsp")
  -d, --description TEXT  the arena's description (default: ")" +
         std::string(kDefaultArenaDescription) + R"(")
  -t, --types TEXT        the arena's game types (default: ")" +
         std::string(kDefaultArenaTypes) + R"(")
  -a, --arena FILE        pack FILE as the arena script instead of composing one
  -l, --level N           compression level 1 (fastest) to 9 (smallest);
                            default 1
  -r, --replace           replace a staged arena script of the same name
                            (the window's "Delete duplicates")
      --dry-run           check everything and show what would be staged and
                            packed, writing nothing
      --assets[=DIR]      also pack the custom files the map uses (textures,
                            shader scripts, skies, sounds, models) found in
                            the data folder DIR (default: the folder above the
                            map's maps/ folder), and list those found nowhere
                            and those left out (hidden, linked from outside
                            DIR, or named so the game cannot load them)
      --base PATH         the game's own files, never packed, beside which the
                            package is checked: an archive, or a folder with
                            its loose files and its .pk3 archives; repeatable
                            (default: every .pk3 directly in the data folder)
      --strict            with --assets, a file that is missing, left out, or
                            (with no base) found nowhere fails the build
      --why               with --assets, show why each custom file is packed
      --project FILE      build what a project saved by the window holds: its
                            map, screenshot, work name, arena script, level,
                            "Delete duplicates" and "Pack custom files"; MAP
                            SCREENSHOT and the options above override it, and
                            -n, -d or -t compose the arena script anew
      --install           after the build, copy the package into the game's
                            data folder, replacing only an earlier build of
                            the same map, and warn of packages there that
                            would hide its files, shaders or arena
      --play              --install, then start the game on the map:
                            PROGRAM +set sv_pure 0 +devmap MAP ARGS, from
                            the program's folder
      --game PROGRAM      the game's program
      --game-data DIR     the game's data folder, where its .pk3 files are
      --game-args ARGS    console commands for the game's command line
                            (default for these three: the project's [game]
                            table, then the game set in the window, kept in
                            ~/.config/cratewright/settings.toml, on Windows
                            in %APPDATA%\Cratewright\settings.toml)
  -q, --quiet             print nothing but failures
  -h, --help              show this help and exit
      --version           show the version and exit

The build's log goes to standard output, and so do the files --assets finds
nowhere and its warnings; a line that ends a build without a package goes to
standard error, as do the warnings of --install and --play. Ctrl+C stops a
build at its next safe point, within a second: the old package stays as it
was, and no temporary file is left. The game, once started, runs on by itself.

Exit status:
  0  the package was written (or, with --dry-run, would be), and installed
     and the game started as asked
  1  the package was written, but the check finds an error in it (named
     above, and the package stays); or the build stopped: a project file
     that cannot be read, a refused work name or screenshot, a staged arena
     script of the same name without --replace, a failed step, custom files
     that cannot be packed as they are, or with --strict a file missing, left
     out or found nowhere; or standard output could not be written (a closed
     pipe), after the build ran to its end; with --install or --play, the
     package was not installed or the game could not be started
  2  the command line was wrong
  130  interrupted by Ctrl+C (143: by SIGTERM) before the build was done
)";
}
