// Measures finding a map's custom files on generated data:
//   build/tools/discovery-benchmark
// A 10 MB map drawing 200 shaders (100 from a custom script, 60 custom images,
// 40 of the game's), 100 custom sounds, and two base archives of 20,000 entries
// in all, 2,000 of their shaders in 40 scripts. Prints the time of three runs.
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "support/GameFiles.h"

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The map draws three kinds of shader, in this order by index: 0–99 scripted, 100–159 plain
// images, and 160–199 from the game's scripts.
constexpr int kScriptShaders = 100;
constexpr int kImageShaders = 60;
constexpr int kStockShaders = 40;
// 100,800 surfaces over 200 shaders gives each shader 504 surfaces.
constexpr int kSurfaces = 100800;  // 104 bytes each: the bulk of the 10 MB
// The base archives together hold this many entries, split in half between pak0 and pak1.
constexpr int kBaseEntries = 20000;
constexpr int kBaseScripts = 40;
constexpr int kShadersPerBaseScript = 50;

// Deleter for the unique_ptr: it discards the archive without writing it, which covers the early
// returns of writeArchive.
struct DiscardArchive {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Makes any missing parent folders first, so callers can pass any path under the data folder.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A stored archive; `entries` must outlive the call (libzip reads them on close).
bool writeArchive(const fs::path& path, const Entries& entries) {
  std::unique_ptr<zip_t, DiscardArchive> archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr));
  if (!archive) return false;
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 tells libzip not to free the bytes, which stay owned by entries.
    zip_source_t* source = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
    const zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive.get(), name.c_str(), source, 0);
    if (index < 0) {
      // A failed add leaves the source with the caller, so it is freed here; the archive itself is
      // discarded by its deleter.
      zip_source_free(source);
      return false;
    }
    // Entries are stored rather than deflated, so the archives write quickly and are read back
    // without inflating.
    zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  // On failure the archive is still open, and the deleter discards it.
  if (zip_close(archive.get()) != 0) return false;
  archive.release();  // closed and freed by zip_close
  return true;
}

// There is no padding: numbered("textures/bench/plain", 100) gives textures/bench/plain100.
std::string numbered(const char* prefix, int number) {
  return prefix + std::to_string(number);
}

// The data folder with the map, its custom files and the game's archives in it.
bool generate(const fs::path& source) {
  MapContent map;
  std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
  std::string script;
  // Each of the 200 shaders gets a name by its index range. Scripted ones also get a script stage
  // and an image file, plain ones get an image alone, and stock ones get nothing on disk because
  // the base scripts define them.
  for (int shader = 0; shader < kScriptShaders + kImageShaders + kStockShaders; ++shader) {
    std::string name;
    if (shader < kScriptShaders) {
      name = numbered("textures/bench/scripted", shader);
      script += name + "\n{\n  {\n    map $lightmap\n  }\n  {\n    map " + name + "_d.tga\n  }\n}\n";
      // Each written file holds its own name, which is enough for it to exist and to differ from
      // the others.
      writeFile(source / (name + "_d.tga"), name);
    } else if (shader < kScriptShaders + kImageShaders) {
      name = numbered("textures/bench/plain", shader);
      writeFile(source / (name + ".jpg"), name);
    } else {
      name = numbered("textures/stock/shader", shader - kScriptShaders - kImageShaders);
    }
    map.shaders.push_back({name, 0});
    const std::string sound = numbered("sound/bench/hum", shader);
    // Only the first 100 indices add a target_speaker with its own sound file, giving the 100
    // custom sounds.
    if (shader < 100) {
      entities += "{\n\"classname\" \"target_speaker\"\n\"noise\" \"" + sound + "\"\n}\n";
      writeFile(source / (sound + ".wav"), sound);
    }
  }
  writeFile(source / "scripts/bench.shader", script);
  for (int surface = 0; surface < kSurfaces; ++surface)
    map.surfaceShaders.push_back(static_cast<std::int32_t>(surface % map.shaders.size()));
  map.entities = entities;
  writeFile(source / "maps/bench.bsp", compiledMap(map));

  Entries stock;
  // 40 scripts of 50 shaders define stock shader0 to shader1999, among them the 40 the map draws.
  for (int file = 0; file < kBaseScripts; ++file) {
    std::string text;
    for (int shader = 0; shader < kShadersPerBaseScript; ++shader) {
      const std::string name = numbered("textures/stock/shader", file * kShadersPerBaseScript + shader);
      text += name + "\n{\n  {\n    map " + name + ".tga\n  }\n}\n";
    }
    stock.emplace_back(numbered("scripts/stock", file) + ".shader", std::move(text));
  }
  while (stock.size() < kBaseEntries) stock.emplace_back(numbered("textures/stock/image", stock.size()) + ".tga", "");
  // pak0 gets the 40 scripts and the first 9,960 images, and pak1 gets the other 10,000 images.
  const auto half = stock.begin() + kBaseEntries / 2;
  return writeArchive(source / "pak0.pk3", Entries(stock.begin(), half)) &&
         writeArchive(source / "pak1.pk3", Entries(half, stock.end()));
}

}  // namespace

int main() {
  // The process id keeps concurrent runs from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("cratewright-discovery-" + std::to_string(::getpid()));
  const fs::path source = folder / "baseq3";
  if (!generate(source)) {
    std::fprintf(stderr, "could not write the base archives in %s\n", source.c_str());
    fs::remove_all(folder);
    return 1;
  }
  const DiscoveryRequest request{.map = (source / "maps/bench.bsp").string(),
                                 .sourceFolder = source.string(),
                                 .bases = std::nullopt,
                                 .workName = {}};
  std::vector<double> milliseconds;
  Discovery found;
  // Three runs of the same request; found keeps only the last run's result for the summary.
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    found = discoverAssets(request);
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::printf("map of %.1f MiB, %d shaders, base archives of %d entries: %zu custom files, %zu missing, %zu errors\n",
              static_cast<double>(fs::file_size(request.map)) / (1 << 20),
              kScriptShaders + kImageShaders + kStockShaders, kBaseEntries, found.entries.size(),
              found.unresolved.size(), found.errors.size());
  std::printf("discovery: %.0f ms, %.0f ms, %.0f ms\n", milliseconds[0], milliseconds[1], milliseconds[2]);
  fs::remove_all(folder);
  // Exits 0 only when discovery met no errors and left nothing unresolved.
  return found.errors.empty() && found.unresolved.empty() ? 0 : 1;
}
