// Times cratewright-check over a generated server folder, beside `unzip -l`:
//   build/tools/check-benchmark [FOLDER]
// FOLDER (default /tmp/cratewright-check-bench) gets, once, 200 packages of
// 100 stored entries each, 2 GB in all: a 10 MB map drawing a scripted and a
// plain custom texture and a stock one, its arena script, a 640 x 480
// levelshot, shader script and 32 x 64 textures, as the game's loaders read
// them; and base/pak0.pk3 with the stock files. Each command
// runs once to warm the cache, then nine times, in turns with the others; the
// table shows the median wall time and the largest peak memory of a run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "interruption.h"
#include "measured_run.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/RawZip.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPackages = 200;
constexpr int kEntriesPerPackage = 100;
constexpr int kMapBytes = 10'000'000;
constexpr int kTextureSide = 32;
constexpr int kRuns = 9;

std::string numbered(const char* prefix, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return prefix + std::string(digits);
}

void writeArchive(const fs::path& path, const std::vector<RawEntry>& entries) {
  const std::string bytes = rawZip(entries);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One map's package: sound, so the check has nothing to report.
std::vector<RawEntry> package(int index) {
  static const std::string levelshot = jpegPicture(640, 480, {.detailed = true});
  static const std::string texture = tgaPicture(2, 24, kTextureSide, 2 * kTextureSide);
  const std::string map = numbered("map", index);
  const std::string textures = "textures/" + map + "/";
  std::string bsp = mapUsing({textures + "scripted", textures + "plain", "textures/base/wall"});
  bsp.resize(kMapBytes, '\x55');
  std::vector<RawEntry> entries{
      {"maps/" + map + ".bsp", bsp},
      {"scripts/" + map + ".arena", "{\r\nmap \"" + map + "\"\r\nlongname \"Bench\"\r\ntype \"dm\"\r\n}"},
      {"gfx/menus/levelshots/" + map + ".jpg", levelshot},
      {"scripts/" + map + ".shader", textures + "scripted\n{\n  {\n    map " + textures + "scripted_d.tga\n  }\n}\n"},
      {textures + "scripted_d.tga", texture},
      {textures + "plain.tga", texture}};
  for (int extra = 0; std::ssize(entries) < kEntriesPerPackage; ++extra) {
    entries.push_back({textures + numbered("detail", extra) + ".tga", texture});
  }
  return entries;
}

// Writes what is missing, so later runs time a folder already there.
void generate(const fs::path& folder) {
  fs::create_directories(folder / "packages");
  fs::create_directories(folder / "base");
  if (!fs::exists(folder / "base/pak0.pk3")) {
    writeArchive(folder / "base/pak0.pk3",
                 {{"textures/base/wall.tga", "stock"}, {"scripts/base.shader", "textures/base/sky\n{\n}\n"}});
  }
  for (int index = 0; index < kPackages; ++index) {
    const fs::path path = folder / "packages" / (numbered("map-", index) + ".pk3");
    if (!fs::exists(path)) writeArchive(path, package(index));
    throwIfInterrupted();
  }
}

struct Row {
  std::string name;
  Command command;
  std::vector<double> seconds;
  std::uint64_t peakKiB = 0;

  double median() const { return seconds[seconds.size() / 2]; }
};

// Each command once to warm the cache, then all of them in turns, so a slow
// moment of the machine falls on all alike.
void measure(std::vector<Row>& rows) {
  for (const Row& row : rows) measureCommand(row.command);
  for (int run = 0; run < kRuns; ++run) {
    for (Row& row : rows) {
      const Measurement measurement = measureCommand(row.command);
      if (!measurement.succeeded()) std::fprintf(stderr, "%s: %s\n", row.name.c_str(), measurement.ending().c_str());
      row.seconds.push_back(measurement.seconds);
      row.peakKiB = std::max(row.peakKiB, measurement.peakKiB);
    }
  }
  for (Row& row : rows) std::sort(row.seconds.begin(), row.seconds.end());
}

}  // namespace

constexpr char kUsage[] =
    "Usage: check-benchmark [FOLDER]\n"
    "Times cratewright-check over a generated folder of 200 packages, beside unzip -l.\n"
    "FOLDER (default: cratewright-check-bench in the temporary folder) gets the\n"
    "packages once; later runs time the folder already there.\n";

int main(int argc, char* argv[]) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "-h" || first == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 2 || first.starts_with('-')) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "cratewright-check-bench";
  catchInterruptions();
  try {
    generate(folder);
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder / "packages")) bytes += entry.file_size();
    std::printf("%d packages, %d entries, %.2f GB in %s\n\n", kPackages, kPackages * kEntriesPerPackage,
                static_cast<double>(bytes) / 1e9, (folder / "packages").c_str());
    const fs::path check = fs::path(CHECK_PROGRAM);
    const auto rowOf = [](std::string name, Command command) {
      return Row{std::move(name), std::move(command), {}, 0};
    };
    std::vector<Row> rows{
        rowOf("cratewright-check --base",
            {.arguments = {check.string(), "--base", (folder / "base").string(), (folder / "packages").string()},
             .folder = folder}),
        rowOf("cratewright-check --base --crc",
            {.arguments = {check.string(), "--crc", "--base", (folder / "base").string(),
                           (folder / "packages").string()},
             .folder = folder}),
        rowOf("unzip -l", {.arguments = {"unzip", "-l", (folder / "packages/*.pk3").string()}, .folder = folder}),
    };
    measure(rows);
    std::printf("| command | median of %d (fastest-slowest) | peak memory |\n|---|---|---|\n", kRuns);
    for (const Row& row : rows) {
      std::printf("| %s | %.3f s (%.3f-%.3f) | %.1f MiB |\n", row.name.c_str(), row.median(), row.seconds.front(),
                  row.seconds.back(), static_cast<double>(row.peakKiB) / 1024);
    }
    std::printf("\ncratewright-check --base takes %.2f times as long as unzip -l\n",
                rows.front().median() / rows.back().median());
  } catch (const Interrupted& interruption) {
    endByInterruption(interruption);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "check-benchmark: %s\n", failure.what());
    return 1;
  }
  return 0;
}
