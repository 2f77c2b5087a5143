/*
 * Turns the check tool's command line into CheckOptions, or into a help or version request, or a
 * usage error. It does this with getopt_long over a table of long options. parseCheckOptions
 * resets getopt's global state before its loop and reads every option first. The arguments left
 * after the options, of which there must be at least one, become the paths in the order given.
 * checkUsage builds the help text, splicing two finding code names into it from their definitions.
 */
#include "CheckOptions.h"

#include <getopt.h>

#include <algorithm>
#include <iterator>

#include "check/FindingCodes.h"
#include "cmdline/CommandLine.h"
#include "io/PathText.h"

namespace {

// Long-only options are numbered from 256 up, above any character getopt_long returns for a short
// option, so none can be mistaken for 'q' or 'h' or for the '?' and ':' error codes.
enum LongOnly { kVersion = 256, kBase, kJson, kStrict, kCrc, kHtml };

// getopt_long stops at the all-null entry, so it must stay last; "quiet" and "help" return the
// same codes as -q and -h, so each pair shares one case below.
const option kOptions[] = {
    {"base", required_argument, nullptr, kBase},
    {"json", no_argument, nullptr, kJson},
    {"html", required_argument, nullptr, kHtml},
    {"strict", no_argument, nullptr, kStrict},
    {"crc", no_argument, nullptr, kCrc},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

ParsedCommandLine<CheckOptions> parseCheckOptions(int argc, char* argv[]) {
  CheckOptions options;
  // Sets optind to 0 so a second parse in one process starts afresh, and opterr to 0 so getopt
  // prints nothing; refusedOption words the complaint instead.
  startOptions();
  for (;;) {
    // The leading ':' makes a missing option argument return ':' rather than '?', which
    // refusedOption needs to tell "requires an argument" from an unknown option.
    const int code = getopt_long(argc, argv, ":qh", kOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case kBase:
        // Repeatable: each --base appends, so the bases keep the order given.
        options.bases.push_back(systemPath(optarg));
        break;
      case kJson:
        options.json = true;
        break;
      case kHtml:
        // An empty FILE ("--html=" or --html '') is refused, because an empty html is how
        // runCheckCommand knows that no page was asked for.
        if (*optarg == '\0') return UsageError{"--html needs a FILE to write"};
        options.html = systemPath(optarg);
        break;
      case kStrict:
        options.strict = true;
        break;
      case kCrc:
        options.crc = true;
        break;
      case 'q':
        options.quiet = true;
        break;
      case 'h':
        // Help and version return as soon as they are met, so arguments after them are never
        // looked at, even wrong ones.
        return InfoRequest::Help;
      case kVersion:
        return InfoRequest::Version;
      default:
        // Both '?' (unknown option, or short option with a value) and ':' (missing value) land
        // here.
        return UsageError{refusedOption(code, argv)};
    }
  }
  // optind == argc means every argument was an option, so there is nothing to check.
  if (optind == argc) return UsageError{"missing PATH"};
  // The remaining arguments are converted with systemPath in order, and that order is the load
  // order in which a later package wins.
  std::transform(argv + optind, argv + argc, std::back_inserter(options.paths), systemPath);
  return options;
}

// The code names in the JSON paragraph come from codes::kZipMethod and codes::kMapMissingFile, so
// renaming a code changes the help text with it.
std::string checkUsage(std::string_view program) {
  return "Usage: " + std::string(program) + R"( [OPTION]... PATH...
Read map packages as the game will and report what a player would meet: zip
features the game cannot read, bad entry names, maps without an arena script or
a levelshot, custom files no package holds, pictures and sounds the game's
loaders refuse, code, configuration and junk no map package should carry, and
files or shaders one package hides from another. PATH is a package, or a
folder whose .pk3 files are read in the game's load order (by name; of two
files of one name, the later package's wins); several PATHs are read in the
order given.

      --base PATH   the game's own files: an archive, or a folder with its
                      loose files and its .pk3 archives; trusted and never
                      reported on, but they count for what exists and for
                      what a package replaces; repeatable. Without it, the
                      custom files a map uses are not looked for: a missing
                      one cannot be told from one of the game's own
      --crc         inflate every entry and check its CRC (slower: reads
                      every byte); otherwise only the entries the checks need
                      are read
      --html FILE   also write the report as one page to FILE, for a
                      browser: a summary, then each package in load order
                      with its maps' levelshots, long names and game types,
                      its size and download time at 1 MB/s, and its findings
                      by severity with what each code means
      --json        print the findings as one JSON document (see below)
      --strict      warnings fail the check too
  -q, --quiet       print only the findings that fail the check, and no
                      summary
  -h, --help        show this help and exit
      --version     show the version and exit

Each finding is one line on standard output, "PACKAGE: ENTRY: SEVERITY:
REASON", and a last line sums up the packages and maps read and the errors and
warnings found. An error means the game will misbehave; a warning that it may.

With --json, standard output is one object: "packages", "maps", "errors" and
"warnings" (numbers) and "findings", an array of objects with "severity"
("error" or "warning"), "code" (the kind of finding, e.g. ")" +
         std::string(codes::kZipMethod.name) + R"(" or
")" + std::string(codes::kMapMissingFile.name) +
         R"("), "package" (its path as given), "entry" (the entry's name,
or null for the package as a whole) and "message".

Exit status:
  0  no error (and, with --strict, no warning)
  1  an error (or, with --strict, a warning) was found, or a base could not
     be read
  2  the command line was wrong
)";
}
