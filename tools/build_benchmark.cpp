// Measures one "Make PK3" (staging and packing) on generated inputs:
//   build/tools/build-benchmark [map megabytes, default 64]
// Prints the time of a first build and of a rebuild, and the peak memory.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "build/DiskFileSystem.h"
#include "build/PackageBuild.h"
#include "build/XZip.h"

namespace {

class SilentLog : public P1 {
 public:
  void Deb(const std::string&) override {}
};

class NoPreview : public ScreenshotPreview {
 public:
  std::optional<std::string> showPicture(const std::string&) override { return std::nullopt; }
  void showPlaceholder() override {}
};

// Map-like bytes: repeated texture names with noise, about as compressible as a real map.
std::string mapBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) bytes += "textures/base_wall/concrete " + std::to_string(random() % 100000) + '\n';
  bytes.resize(size);
  return bytes;
}

double secondsFor(const BuildRequest& request, FileSystem& files) {
  SilentLog log;
  NoPreview preview;
  XZip zip;
  const auto start = std::chrono::steady_clock::now();
  runBuild(request, files, zip, preview, log);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const auto folder = std::filesystem::temp_directory_path() / ("cratewright-benchmark-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "in");
  DiskFileSystem files;
  files.writeAll(folder / "in" / "bench.bsp", mapBytes(megabytes << 20));
  files.writeAll(folder / "in" / "bench.jpg", mapBytes(512 << 10));

  BuildRequest request{folder.string(), "bench", (folder / "in" / "bench.jpg").string(),
                       (folder / "in" / "bench.bsp").string(), "{\r\nmap \"bench\"\r\n}", true, 6};
  const double first = secondsFor(request, files);
  const double again = secondsFor(request, files);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("map %zu MiB at level %d: first build %.2f s, rebuild %.2f s, package %ju bytes, peak memory %ld MiB\n",
              megabytes, request.level, first, again,
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "PK3" / "bench.pk3")),
              usage.ru_maxrss / 1024);
  std::filesystem::remove_all(folder);
  return 0;
}
