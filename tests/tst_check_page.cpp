// cratewright-check --html: the page a server's administrator looks at, as
// the check writes it and as a real browser shows it.
#include <doctest/doctest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/PackageCheck.h"
#include "check/ReportPage.h"
#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/RawZip.h"
#include "support/RunProgram.h"
#include "support/TemporaryFolder.h"

namespace {

constexpr std::uint32_t kYardColour = 0xE01CC0;       // magenta, the yard's levelshot's upper half
constexpr std::uint32_t kYardLowerColour = 0xF0A020;  // orange, its lower half
constexpr std::uint32_t kDocksColour = 0x1CC040;      // green

// The map's levelshot is `levelshot`, a file name in the levelshots folder.
std::vector<RawEntry> mapPackage(const std::string& map, const RawEntry& levelshot, const std::string& longName) {
  return {
      {"maps/" + map + ".bsp", mapUsing({"textures/" + map + "/floor"})},
      {"textures/" + map + "/floor.tga", tgaPicture(2, 24, 4, 4)},
      {"textures/shared.tga", tgaPicture(2, 24, 2, 2) + map},
      {"scripts/" + map + ".arena", "{\nmap \"" + map + "\"\nlongname \"" + longName + "\"\ntype \"ffa tourney\"\n}\n"},
      {"gfx/menus/levelshots/" + levelshot.name, levelshot.bytes}};
}

// Two map packages that both hold one file (an error, naming both), the
// later with junk, in a folder of their own. The earlier's levelshot is a
// JPEG, the later's a run-length TGA stored from the bottom row up, as the
// game finds either.
struct ServerFolder {
  ServerFolder() {
    makeFolders(packs());
    writeFile(joinedPath(packs(), "map-docks.pk3"),
              rawZip(mapPackage("docks", {"docks.jpg", jpegPicture(640, 480, {.rgb = kDocksColour})},
                                "The <Docks> & Piers")));
    const std::string yardShot = tgaPicture(10, 24, 640, 480, {.top = kYardColour, .bottom = kYardLowerColour});
    std::vector<RawEntry> yard = mapPackage("yard", {"yard.tga", yardShot}, "Crate Yard");
    yard.push_back({"Thumbs.db", std::string(5000, 't')});
    writeFile(joinedPath(packs(), "map-yard.pk3"), rawZip(yard));
  }
  std::string packs() const { return root.filePath("packs"); }
  TemporaryFolder root;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A PNG of 8-bit RGB or RGBA pixels, as a browser writes its screenshots.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> rgb;  // by row

  std::size_t countNear(std::uint32_t colour, std::uint32_t rows, int tolerance) const {
    std::size_t count = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(rgb.size(), std::size_t{rows} * width); ++k) {
      count += isNear(rgb[k], colour, tolerance) ? 1 : 0;
    }
    return count;
  }

  // The first row that holds the colour, or the height.
  std::uint32_t firstRowWith(std::uint32_t colour, int tolerance) const {
    for (std::size_t k = 0; k < rgb.size(); ++k) {
      if (isNear(rgb[k], colour, tolerance)) return static_cast<std::uint32_t>(k / width);
    }
    return height;
  }

  static bool isNear(std::uint32_t pixel, std::uint32_t colour, int tolerance) {
    bool near = true;
    for (int shift : {16, 8, 0}) {
      near = near &&
             std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF)) <= tolerance;
    }
    return near;
  }
};

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t number = 0;
  for (std::size_t k = 0; k < 4; ++k) number = number << 8 | static_cast<unsigned char>(bytes[at + k]);
  return number;
}

int paeth(int left, int up, int upLeft) {
  const int guess = left + up - upLeft;
  const int toLeft = std::abs(guess - left), toUp = std::abs(guess - up), toUpLeft = std::abs(guess - upLeft);
  return toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
}

Picture readPng(const std::string& png) {
  REQUIRE(png.substr(0, 8) == "\x89PNG\r\n\x1a\n");
  Picture picture;
  int channels = 0;
  std::string compressed;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = bigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      picture.width = bigEndian(png, at + 8);
      picture.height = bigEndian(png, at + 12);
      REQUIRE(png[at + 16] == 8);
      channels = png[at + 17] == 6 ? 4 : 3;
      REQUIRE(png[at + 28] == 0);  // not interlaced
    }
    if (type == "IDAT") compressed += png.substr(at + 8, length);
    at += 12 + length;
  }
  const std::size_t stride = std::size_t{picture.width} * channels;
  std::string raw((stride + 1) * picture.height, '\0');
  uLongf rawSize = raw.size();
  REQUIRE(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                     compressed.size()) == Z_OK);
  std::vector<int> previous(stride, 0), row(stride);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    const int filter = static_cast<unsigned char>(raw[y * (stride + 1)]);
    for (std::size_t x = 0; x < stride; ++x) {
      const int value = static_cast<unsigned char>(raw[y * (stride + 1) + 1 + x]);
      const int left = x >= static_cast<std::size_t>(channels) ? row[x - channels] : 0;
      const int upLeft = x >= static_cast<std::size_t>(channels) ? previous[x - channels] : 0;
      const int predictors[] = {0, left, previous[x], (left + previous[x]) / 2, paeth(left, previous[x], upLeft)};
      row[x] = (value + predictors[filter]) & 0xFF;
    }
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const int* pixel = &row[std::size_t{x} * channels];
      picture.rgb.push_back(static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]));
    }
    previous = row;
  }
  return picture;
}

}  // namespace

TEST_CASE("the page shows each package in load order with its maps and findings") {
  const ServerFolder folder;
  const CheckReport report =
      checkPackages({.paths = {folder.packs()}, .bases = {}, .readEveryEntry = false, .describe = true});
  const std::string page = reportPage(report);
  const std::string docks = joinedPath(folder.packs(), "map-docks.pk3");
  const std::string yard = joinedPath(folder.packs(), "map-yard.pk3");

  CHECK(page.starts_with("<!DOCTYPE html>"));
  // Self-contained: nothing fetched, nothing run.
  CHECK(page.find("<script") == std::string::npos);
  CHECK(page.find("http") == std::string::npos);
  CHECK(page.find("<link") == std::string::npos);
  // The summary, then the packages in load order.
  CHECK(page.find("<b>2</b>packages") < page.find("id=\"package-1\""));
  CHECK(page.find("<b>1</b>error") != std::string::npos);
  CHECK(page.find("id=\"package-1\">\n<h2>1. " + docks) < page.find("id=\"package-2\">\n<h2>2. " + yard));
  // Each map with a small levelshot, its long name (escaped) and game types.
  CHECK(occurrences(page, "<img class=\"levelshot\"") == 2);
  CHECK(occurrences(page, "src=\"data:image/jpeg;base64,/9j/") == 2);
  for (const PackageSummary& package : report.summaries) {
    REQUIRE(package.maps.size() == 1u);
    CHECK(package.maps.front().levelshot.size() < jpegPicture(640, 480).size());
  }
  CHECK(page.find("The &lt;Docks&gt; &amp; Piers") != std::string::npos);
  CHECK(occurrences(page, "game types: ffa tourney") == 2);
  // Size, download time and junk.
  CHECK(page.find("to download at 1.0 MB/s; 5.0 KB of it the game never reads") != std::string::npos);
  // The finding in the later package links the earlier, which links back.
  const std::size_t sameFile = page.find("<code>same-file</code>");
  REQUIRE(sameFile != std::string::npos);
  CHECK(sameFile > page.find("id=\"package-2\""));
  CHECK(page.find("<a href=\"#package-1\">" + docks + "</a>", sameFile) != std::string::npos);
  CHECK(page.find("A file two packages hold: the later package's wins.", sameFile) != std::string::npos);
  const std::size_t backLink = page.find("Named by other packages' findings");
  CHECK(backLink < page.find("id=\"package-2\""));
  CHECK(page.find("same-file</a> in <a href=\"#package-2\">", backLink) != std::string::npos);
}

TEST_CASE("--html writes the page, and says in one line when it cannot") {
  const ServerFolder folder;
  const std::string page = folder.root.filePath("page.html");
  const ProgramRun run = runProgram({.program = CHECK_PROGRAM, .arguments = {"--html", page, folder.packs()}});
  CHECK(run.status == 1);  // the same-file error
  CHECK(fileBytes(page).starts_with("<!DOCTYPE html>"));
  CHECK(run.out.find("same-file") == std::string::npos);  // the lines name no code
  INFO(run.out);
  CHECK(run.out.find("Checked 2 packages, 2 maps: 1 error, 1 warning.") != std::string::npos);

  const std::string nowhere = folder.root.filePath("no/such/folder/page.html");
  const ProgramRun failed = runProgram({.program = CHECK_PROGRAM, .arguments = {"--html", nowhere, folder.packs()}});
  CHECK(failed.status == 1);
  CHECK(failed.err.find(nowhere) != std::string::npos);
  CHECK(std::count(failed.err.begin(), failed.err.end(), '\n') == 1);
}

// Run on its own, as tst_check_page_browser (see CMakeLists.txt): without a
// browser it ends the run as skipped, with a line that says so.
TEST_CASE("a browser shows every levelshot and the summary" * doctest::skip()) {
  const ServerFolder folder;
  const std::string page = folder.root.filePath("page.html");
  const std::string png = folder.root.filePath("page.png");
  runProgram({.program = CHECK_PROGRAM, .arguments = {"--html", page, folder.packs()}});
  const auto chromium = [&](std::vector<std::string> arguments) {
    std::vector<std::string> all{"--headless",
                                 "--no-sandbox",
                                 "--disable-gpu",
                                 "--disable-background-networking",
                                 "--disable-component-update",
                                 "--disable-sync",
                                 "--no-first-run",
                                 "--hide-scrollbars",
                                 "--user-data-dir=" + folder.root.filePath("browser")};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram({.program = "chromium", .arguments = all});
  };
  try {
    runProgram({.program = "chromium", .arguments = {"--version"}});
  } catch (const std::exception& failure) {
    std::printf("Skipped: no chromium to render the page (%s); on Debian: apt-get install chromium\n", failure.what());
    std::fflush(stdout);
    std::exit(77);
  }
  const std::string url = "file://" + page;
  const ProgramRun dom = chromium({"--dump-dom", url});
  CHECK(occurrences(dom.out, "<img class=\"levelshot\"") == 2);
  CHECK(dom.out.find("id=\"summary\"") != std::string::npos);

  const ProgramRun shot = chromium({"--window-size=1200,1800", "--screenshot=" + png, url});
  INFO("chromium: ", shot.err);
  REQUIRE(existsOnDisk(png));
  const Picture picture = readPng(fileBytes(png));
  // Each levelshot shows whole (320 x 240, less rounding at the edges), the
  // TGA's upper half above its lower, and the summary's red count of errors
  // shows near the top.
  CHECK(picture.countNear(kDocksColour, picture.height, 24) > 60'000u);
  CHECK(picture.countNear(kYardColour, picture.height, 24) > 30'000u);
  CHECK(picture.countNear(kYardLowerColour, picture.height, 24) > 30'000u);
  CHECK(picture.firstRowWith(kYardColour, 24) + 100 < picture.firstRowWith(kYardLowerColour, 24));
  CHECK(picture.countNear(0xB3261E, 220, 40) > 20u);
  if (const char* keep = std::getenv("CRATEWRIGHT_KEEP_PAGE_PICTURE")) writeFile(keep, fileBytes(png));
}
