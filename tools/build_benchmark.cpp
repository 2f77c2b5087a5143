// Measures one "Make PK3" (staging and packing) on generated inputs:
//   build/tools/build-benchmark [map megabytes, default 64]
// Prints the time of a first build and of a rebuild, and the peak memory.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "package/DiskFileSystem.h"
#include "package/PackageBuild.h"
#include "package/XZip.h"

namespace {

// The benchmark times the build, not the printing of its log.
class SilentLog : public P1 {
 public:
  void Deb(const std::string&) override {}
};

// Writes map-like bytes (repeated texture names with noise, about as
// compressible as a real map) in pieces, so generating them costs no memory.
void writeMapLike(const std::filesystem::path& path, std::size_t size) {
  std::mt19937 random(7);
  std::ofstream out(path, std::ios::binary);
  std::string line;
  for (std::size_t written = 0; written < size; written += line.size()) {
    line = "textures/base_wall/concrete " + std::to_string(random() % 100000) + '\n';
    out.write(line.data(), static_cast<std::streamsize>(std::min(line.size(), size - written)));
  }
}

// The time of one build, or nothing when the build did not finish.
std::optional<double> secondsFor(const BuildRequest& request, FileSystem& files) {
  SilentLog log;
  XZip zip;
  const auto start = std::chrono::steady_clock::now();
  const BuildOutcome outcome = runBuild(request, files, zip, log);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (outcome.packaged()) return seconds;
  std::fprintf(stderr, "the build did not finish: %s\n", outcome.line.c_str());
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const auto folder = std::filesystem::temp_directory_path() / ("cratewright-benchmark-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "in");
  writeMapLike(folder / "in" / "bench.bsp", megabytes << 20);
  writeMapLike(folder / "in" / "bench.jpg", 512 << 10);
  DiskFileSystem files;

  BuildRequest request{.App_Dir = folder.string(),
                       .Work_Name = "bench",
                       .SS_File = (folder / "in" / "bench.jpg").string(),
                       .BSP_File = (folder / "in" / "bench.bsp").string(),
                       .arenaScript = "{\r\nmap \"bench\"\r\n}",
                       .deleteDuplicates = true,
                       .level = 6};
  const std::optional<double> first = secondsFor(request, files);
  const std::optional<double> again = first ? secondsFor(request, files) : std::nullopt;
  if (!again) {
    std::filesystem::remove_all(folder);
    return 1;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("map %zu MiB at level %d: first build %.2f s, rebuild %.2f s, package %ju bytes, peak memory %ld MiB\n",
              megabytes, request.level, *first, *again,
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "PK3" / "bench.pk3")),
              usage.ru_maxrss / 1024);
  std::filesystem::remove_all(folder);
  return 0;
}
