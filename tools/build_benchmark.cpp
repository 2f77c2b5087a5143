// Compares "Make PK3" at three levels with the tools a mapper would otherwise
// use, on the same generated inputs; see usage() for the options.
#include <getopt.h>
#include <stdlib.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "benchmark_inputs.h"
#include "benchmark_report.h"
#include "interruption.h"
#include "io/DiskFileSystem.h"
#include "measured_run.h"
#include "package/BuildPaths.h"
#include "package/PackageBuild.h"
#include "zip/XZip.h"

namespace {

namespace fs = std::filesystem;

// These defaults hold when an option is not given; bigMapGiB stays empty unless --big-map asks for
// the big-map build.
struct Options {
  std::uint64_t mapMiB = 36;
  int runs = 3;
  std::optional<std::uint64_t> bigMapGiB;
  std::uint64_t addressLimitMiB = 1024;
  fs::path packProgram;  // empty: the one at the top of this build folder
};

// Kept apart from other failures so that main can answer a bad command line with exit code 2 and a
// hint, rather than code 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const char* usage() {
  return R"(Usage: build-benchmark [OPTION]...
Builds the same generated inputs (a map that deflates like a compiled one, a
JPEG-like screenshot, an arena script) with "Make PK3" at CMP1, CMP6 and CMP9,
and with cp into the folder tree followed by zip -1, zip -9 and 7z -tzip -mx=9;
prints median times, package sizes, peak memory, the ratios of the packing
goals and whether each goal is met. Needs gzip, zip and 7z on PATH (Debian:
zip, p7zip-full). Inputs and packages go to a temporary folder under $TMPDIR
(or /tmp), removed on the way out.

  --map MIB            size of the generated map (default 36)
  --runs N             runs of each contender, taken in turns; the median
                       counts (default 3)
  --big-map GIB        also build a sparse map of GIB GiB with cratewright-pack
                       at -l 9 under an address-space limit, and report its
                       peak memory
  --address-limit MIB  that limit (default 1024), as prlimit --as sets it
  --pack PATH          the cratewright-pack to run (default: the one at the
                       top of this build folder)
  -h, --help           show this help

Exits 0 when every build finished (goals met or not), 1 when one failed.
)";
}

// The whole text must parse and be above 0. "12x" stops before the x, "-3" does not parse as
// unsigned, and "0" is refused; each throws a UsageError naming the option.
std::uint64_t positiveNumber(const char* text, const char* option) {
  std::uint64_t value = 0;
  const char* end = text + std::char_traits<char>::length(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || value == 0) {
    throw UsageError(std::string(option) + " needs a whole number above 0, not '" + text + "'");
  }
  return value;
}

// The options, or nothing when the user asked for help.
std::optional<Options> parseOptions(int argc, char* argv[]) {
  // Long-only codes start at 256 so that none can equal a short option character such as 'h'.
  enum Long { kMap = 256, kRuns, kBigMap, kAddressLimit, kPack };
  static const option kOptions[] = {
      {"map", required_argument, nullptr, kMap},
      {"runs", required_argument, nullptr, kRuns},
      {"big-map", required_argument, nullptr, kBigMap},
      {"address-limit", required_argument, nullptr, kAddressLimit},
      {"pack", required_argument, nullptr, kPack},
      {"help", no_argument, nullptr, 'h'},
      {nullptr, 0, nullptr, 0},
  };
  Options options;
  // Turns off getopt's own messages. With the leading ':' in the option string, a missing argument
  // returns ':' and anything unknown returns '?', which the default branch reports.
  opterr = 0;
  for (int code; (code = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1;) {
    switch (code) {
      case kMap:
        options.mapMiB = positiveNumber(optarg, "--map");
        break;
      case kRuns:
        options.runs = static_cast<int>(positiveNumber(optarg, "--runs"));
        break;
      case kBigMap:
        options.bigMapGiB = positiveNumber(optarg, "--big-map");
        break;
      case kAddressLimit:
        options.addressLimitMiB = positiveNumber(optarg, "--address-limit");
        break;
      case kPack:
        options.packProgram = optarg;
        break;
      case 'h':
        return std::nullopt;
      case ':':
        throw UsageError(std::string("option '") + argv[optind - 1] + "' needs an argument");
      default:
        throw UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
    }
  }
  // Operands left over after the options are an error, because the tool takes none.
  if (optind < argc) throw UsageError(std::string("unexpected operand '") + argv[optind] + "'");
  return options;
}

// A folder of our own under the temporary folder, gone with this object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the string must be writable; afterwards it
    // holds the name of the folder that was made.
    std::string pattern = (fs::temp_directory_path() / "cratewright-benchmark-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "could not make " + pattern);
    }
    path_ = pattern;
  }
  // Copies are deleted so that only one object ever removes the folder.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  // Errors are swallowed because a destructor must not throw, including while an exception unwinds
  // past it.
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Messages go to stderr so that stdout carries only the report. The attribute lets the compiler
// check the arguments against the format.
[[gnu::format(printf, 1, 2)]] void progress(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  std::fputs("build-benchmark: ", stderr);
  std::vfprintf(stderr, format, values);
  std::fputc('\n', stderr);
  va_end(values);
}

// Where every contender's package ends up inside its run folder.
fs::path packageIn(const fs::path& folder) {
  // Our builds and the archivers share this path, so measureAll can read the package size of
  // either.
  return packagePath(folder.string(), std::string(kBenchmarkWorkName));
}

// The benchmark times the build, not the printing of its log.
class SilentLog : public BuildLog {
 public:
  void line(LineTag, const std::string&) override {}
};

Measurement measureOurBuild(int level, const BenchmarkInputs& inputs, const fs::path& folder) {
  const BuildRequest request{.App_Dir = folder.string(),
                             .Work_Name = std::string(kBenchmarkWorkName),
                             .SS_File = inputs.screenshot.string(),
                             .BSP_File = inputs.map.string(),
                             .arenaScript = std::string(kBenchmarkArenaScript),
                             .deleteDuplicates = true,
                             .level = level};
  // The build runs in the function given to measureInChild. That function answers 0 when a package
  // was written, and otherwise prints the outcome's line with its level, such as "CMP6: ...", and
  // answers 1.
  return measureInChild([&request] {
    DiskFileSystem files;
    XZip zip;
    SilentLog log;
    const BuildOutcome outcome = runBuild(request, files, zip, log);
    if (outcome.packaged()) return 0;
    std::fprintf(stderr, "CMP%d: %s\n", request.level, outcome.line.c_str());
    return 1;
  });
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each embedded quote becomes '\'' (close, escaped quote, reopen), so "it's" becomes 'it'\''s'
  // and sh receives the path unchanged.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// cp of the three inputs into a fresh folder tree, as the package lays them
// out, then the archiver on that tree, writing the package where ours goes.
Measurement measureCopyAndArchive(const std::string& archiver, const BenchmarkInputs& inputs, const fs::path& folder) {
  const std::string workName(kBenchmarkWorkName);
  // The paths are relative, resolved in the folder given to measureCommand. The package folder is
  // made first so that the archiver can write into it.
  std::string script = "mkdir -p " + packageFolder(".");
  // Each member goes into tree under its archive folder and entry name, giving the same layout as
  // our package. The && chain stops at the first failing step, and sh exits with that step's
  // status.
  for (const MemberLayout& layout : kPackageMembers) {
    script += " && mkdir -p tree/" + std::string(layout.archiveFolder) + " && cp " +
              shellQuoted(inputs.of(layout.member).string()) + " tree/" + entryName(workName, layout.member);
  }
  // The * glob takes every top-level item of tree, and the archive goes to the ../ package path,
  // which is where packageIn looks for ours.
  script += " && cd tree && " + archiver + ' ' + packagePath("..", workName) + " *";
  // The timing covers the mkdir and cp steps as well as the archiver.
  return measureCommand({.arguments = {"sh", "-c", script}, .folder = folder});
}

struct Contender {
  std::string_view name;
  bool ours;
  std::function<Measurement(const fs::path& folder)> measure;
};

std::vector<Contender> contenders(const BenchmarkInputs& inputs) {
  // The closures capture inputs by reference, so the returned contenders must not outlive inputs;
  // runBenchmark keeps both in one scope. The archiver command is copied into each closure.
  auto copyAndArchive = [&inputs](std::string archiver) {
    return [&inputs, archiver](const fs::path& folder) { return measureCopyAndArchive(archiver, inputs, folder); };
  };
  auto ourBuild = [&inputs](int level) {
    return [&inputs, level](const fs::path& folder) { return measureOurBuild(level, inputs, folder); };
  };
  // This order sets the order of the table and of each round of runs.
  return {
      {kZipFast, false, copyAndArchive("zip -q -1 -r")},
      {kZipBest, false, copyAndArchive("zip -q -9 -r")},
      {kSevenZipUltra, false, copyAndArchive("7z a -tzip -mx=9 -bd")},
      {"CMP1", true, ourBuild(1)},
      {"CMP6", true, ourBuild(6)},
      {"CMP9", true, ourBuild(9)},
  };
}

// Runs every contender once per round, each in a fresh folder, so a slow
// moment of the machine falls on all of them alike.
std::vector<Result> measureAll(const std::vector<Contender>& contenders, int runs, const fs::path& temporary) {
  std::vector<Result> results;
  // results[i] belongs to contenders[i], and the loop below relies on that index match.
  for (const Contender& contender : contenders) results.push_back({.name = contender.name, .ours = contender.ours});
  const fs::path folder = temporary / "run";
  for (int run = 1; run <= runs; ++run) {
    for (std::size_t index = 0; index < contenders.size(); ++index) {
      Result& result = results[index];
      // Every run starts from an empty folder, so no contender finds another's package or tree.
      fs::create_directory(folder);
      const Measurement measurement = contenders[index].measure(folder);
      // One failed run ends the whole benchmark with an error that main reports with exit code 1.
      if (!measurement.succeeded()) {
        throw std::runtime_error(std::string(result.name) + " did not finish (" + measurement.ending() +
                                 "), so nothing is timed");
      }
      // The size is read before the folder is removed. Each run overwrites packageBytes, so the
      // report shows the package of the last run.
      const std::uintmax_t packageBytes = fs::file_size(packageIn(folder));
      fs::remove_all(folder);
      progress("run %d of %d: %.*s %.2f s", run, runs, static_cast<int>(result.name.size()), result.name.data(),
               measurement.seconds);
      result.seconds.push_back(measurement.seconds);
      result.packageBytes = packageBytes;
      // Peak memory keeps the largest value over all runs.
      result.peakKiB = std::max(result.peakKiB, measurement.peakKiB);
    }
  }
  return results;
}

// What share of its size the map keeps under gzip -9, to show it compresses
// like a compiled map.
double gzipShare(const fs::path& map, const fs::path& temporary) {
  const fs::path compressed = temporary / "map.gz";
  // gzip writes to stdout, which goes into map.gz so that its size can be read.
  const Measurement measurement =
      measureCommand({.arguments = {"gzip", "-9", "-c", map.string()}, .folder = temporary, .output = compressed});
  if (!measurement.succeeded()) throw std::runtime_error("gzip -9 on the map failed (" + measurement.ending() + ")");
  // A 36 MiB map that compresses to 12 MiB gives 0.333, which prints as 33.3 %.
  const double share = static_cast<double>(fs::file_size(compressed)) / static_cast<double>(fs::file_size(map));
  fs::remove(compressed);
  return share;
}

fs::path packProgram(const Options& options) {
  // Without --pack the program is found two folders above this program's own executable, so
  // build/tools/build-benchmark gives build/cratewright-pack. Reading /proc/self/exe ties this
  // lookup to Linux.
  const fs::path program = options.packProgram.empty()
                               ? fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "cratewright-pack"
                               : options.packProgram;
  if (!fs::exists(program)) throw std::runtime_error("no " + program.string() + "; give its path with --pack");
  return program;
}

// A sparse map of several GiB through the command line under an address-space
// limit: the build must finish without holding the map in memory. True when it
// finished.
bool measureBigMap(const Options& options, const BenchmarkInputs& inputs, const fs::path& temporary) {
  const fs::path folder = temporary / "big-map";
  fs::create_directory(folder);
  const fs::path map = folder / inputs.map.filename();
  std::ofstream(map, std::ios::binary).close();  // then a hole of the size wanted, as truncate -s makes
  // --big-map 4 gives 4 << 30 = 4,294,967,296 bytes of hole. On file systems with sparse files
  // this takes little disk space.
  fs::resize_file(map, *options.bigMapGiB << 30);
  progress("building a %ju GiB sparse map with cratewright-pack", static_cast<std::uintmax_t>(*options.bigMapGiB));
  // packProgram is resolved only here, when the big map is asked for. The default limit of 1024
  // MiB becomes 1024 << 20 = 1,073,741,824 bytes.
  const Measurement measurement =
      measureCommand({.arguments = {packProgram(options).string(), "-C", folder.string(), "-l", "9", "-r", "-q", "-a",
                                    inputs.arena.string(), map.string(), inputs.screenshot.string()},
                      .folder = folder,
                      .addressSpaceLimit = options.addressLimitMiB << 20});
  std::printf("\nBig map: %ju GiB sparse map, cratewright-pack -l 9 under a %ju MiB address-space limit: ",
              static_cast<std::uintmax_t>(*options.bigMapGiB), static_cast<std::uintmax_t>(options.addressLimitMiB));
  // On failure the time and peak memory still print, so the report shows what the attempt cost.
  if (measurement.succeeded()) {
    std::printf("%.2f s, package %ju bytes, peak memory %.1f MiB\n", measurement.seconds,
                fs::file_size(packageIn(folder)), static_cast<double>(measurement.peakKiB) / 1024);
  } else {
    std::printf("did not finish (%s) after %.2f s, peak memory %.1f MiB\n", measurement.ending().c_str(),
                measurement.seconds, static_cast<double>(measurement.peakKiB) / 1024);
  }
  // The folder is removed whether or not the build finished; the package size was already read
  // above.
  fs::remove_all(folder);
  return measurement.succeeded();
}

int runBenchmark(const Options& options, const fs::path& temporary) {
  progress("writing the inputs into %s", temporary.c_str());
  // --map 36 gives 36 << 20 = 37,748,736 bytes.
  const BenchmarkInputs inputs = writeBenchmarkInputs(temporary / "inputs", options.mapMiB << 20);
  const double share = gzipShare(inputs.map, temporary);
  // The contenders' closures refer to inputs, which lives until this function returns.
  const std::vector<Result> results = measureAll(contenders(inputs), options.runs, temporary);
  // The report prints before the big map is built, so its figures are out even when that build
  // fails.
  printReport(results, {.inputs = inputs, .gzipShare = share, .runs = options.runs});
  // A failed big-map build sets the exit code to 1, while the report already printed stands.
  if (options.bigMapGiB && !measureBigMap(options, inputs, temporary)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::optional<Options> options;
  try {
    options = parseOptions(argc, argv);
  } catch (const UsageError& problem) {
    std::fprintf(stderr, "build-benchmark: %s\nTry 'build-benchmark --help' for more information.\n", problem.what());
    // Code 2 marks a bad command line, as distinct from 1 for a failed build.
    return 2;
  }
  if (!options) {
    std::fputs(usage(), stdout);
    return 0;
  }
  catchInterruptions();
  try {
    const TemporaryFolder temporary;
    // runBenchmark's 0 or 1 passes straight out as the exit code.
    return runBenchmark(*options, temporary.path());
  } catch (const Interrupted& interruption) {
    endByInterruption(interruption);  // the folder is gone already: the stack has unwound
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "build-benchmark: %s\n", failure.what());
    return 1;
  }
}
