// cratewright-check: each finding from a package made to show it, load order,
// packages Cratewright writes, the JSON document and the exit status.
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "check/PackageCheck.h"
#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileNameRules.h"
#include "support/FileStarts.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/MemoryLimit.h"
#include "support/NullDevice.h"
#include "support/OddFiles.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/RawZip.h"
#include "support/RunProgram.h"
#include "support/TemporaryFolder.h"
#include "support/TextLineEnds.h"

namespace {

// As many lines as the report shows of one package's findings of one kind.
constexpr std::size_t kShownPerCode = 20;

using Lines = std::vector<std::string>;
using Entries = std::vector<RawEntry>;
// Package file names (their load order) and what each holds.
using Packages = std::map<std::string, Entries>;

// One 64 by 64 JPEG serves as every levelshot, in the packages and in the base.
const std::string kJpeg = jpegPicture(64, 64);

// A texture the game reads, its bytes telling the map's from another's.
std::string floorPicture(const std::string& map) {
  // A 4 by 4 true-colour TGA of 24 bits followed by the map's name, so two maps' floors differ in
  // their bytes. The sound-folder case shows that the trailing bytes raise no finding.
  return tgaPicture(2, 24, 4, 4) + map;
}

// One arena block with CRLF line ends, naming the map, a long name and a type. arena("old") names
// a map that no package holds.
std::string arena(const std::string& map) {
  return "{\r\nmap \"" + map + "\"\r\nlongname \"A map\"\r\ntype \"dm\"\r\n}";
}

// One shader named `name` with one stage mapping name.tga. Two scripts made from the same name
// define the same shader twice.
std::string shaderScript(const std::string& name) {
  return name + "\n{\n  {\n    map " + name + ".tga\n  }\n}\n";
}

// A sound package: a map drawing one custom and one stock texture, with its
// arena script, levelshot and texture.
Entries goodPackage(const std::string& map = "good") {
  // The map draws its own floor and the base's wall. With the floor texture, the arena script and
  // the levelshot beside it, nothing the map uses is missing.
  return {{"maps/" + map + ".bsp", mapUsing({"textures/" + map + "/floor", "textures/base/wall"})},
          {"textures/" + map + "/floor.tga", floorPicture(map)},
          {"scripts/" + map + ".arena", arena(map)},
          {"gfx/menus/levelshots/" + map + ".jpg", kJpeg}};
}

// The game's own archive.
Entries basePackage() {
  // The base's textures/base/sky shader maps textures/base/sky.tga, which this base does not hold.
  // The cases about the game's own gaps rely on that.
  return {{"textures/base/wall.tga", "stock wall"},
          {"scripts/base.shader", shaderScript("textures/base/sky")},
          {"maps/q3dm1.bsp", mapUsing({"textures/base/wall"})},
          {"scripts/arenas.txt", arena("q3dm1")},
          {"gfx/menus/levelshots/q3dm1.jpg", kJpeg}};
}

// Removes every entry of that name. erase_if works on the copy, so the caller's list stays as it
// was.
Entries without(Entries entries, const std::string& name) {
  std::erase_if(entries, [&](const RawEntry& old) { return old.name == name; });
  return entries;
}

// Replaces any entry of the same name, so the name occurs once and the new entry comes last.
Entries with(Entries entries, const RawEntry& entry) {
  entries = without(std::move(entries), entry.name);
  entries.push_back(entry);
  return entries;
}

// The packages in a folder of their own, and the base in another.
struct Folder {
  // The packages go under packs and the base archive goes under base as pak0.pk3, both in one
  // temporary root.
  explicit Folder(const Packages& packages) {
    makeFolders(packs());
    makeFolders(base());
    for (const auto& [name, entries] : packages) writeFile(joinedPath(packs(), name), rawZip(entries));
    writeFile(joinedPath(base(), "pak0.pk3"), rawZip(basePackage()));
  }
  std::string packs() const { return root.filePath("packs"); }
  std::string base() const { return root.filePath("base"); }
  // Checks the packs folder against the base folder. crc asks for every entry to be read, not only
  // what the maps use.
  CheckReport check(bool crc = false) const { return checkPackages({{packs()}, {base()}, crc}); }
  TemporaryFolder root;
};

// One line per finding, "severity code package: entry: message", in the report's order.
Lines lines(const CheckReport& report) {
  Lines found;
  for (const Finding& finding : report.findings) {
    found.push_back((finding.severity == Severity::Error ? "error " : "warning ") + finding.code + " " +
                    finding.package + ": " + finding.entry + ": " + finding.message);
  }
  return found;
}

// The archive of one entry with a hole before its central directory, so that
// the entry's data can claim more bytes than it has in a file that costs no disk.
void writeWithHole(const std::string& path, const RawEntry& entry) {
  std::string archive = rawZip({entry});
  // The end record ends with the directory's 4-byte offset and a 2-byte comment length. With no
  // comment, the offset lies 6 bytes before the archive's end.
  const std::size_t directoryField = archive.size() - 6;  // in the end record
  const std::uint64_t directory = littleAt(archive, directoryField, 4);
  // For example, data claimed as 1500000000 bytes with 42 real ones gives a hole of 1499999958
  // bytes.
  const std::uint64_t hole = entry.claimedData - entry.bytes.size();
  // The offset moves by the hole. Then the bytes before the directory are written, the file is
  // grown to the new offset, and the directory and end record follow, so the end record still
  // points at the directory.
  setLittle(archive, directoryField, directory + hole, 4);
  writeFile(path, archive.substr(0, directory));
  resizeFile(path, directory + hole);
  appendToFile(path, archive.substr(directory));
}

// The checker as a script runs it, its output read as text.
ProgramRun runCheck(const Lines& arguments) {
  // Runs the check program as its own process and makes the line ends of its output uniform, so
  // expected text compares the same on any system.
  return withTextLineEnds(runProgram({.program = CHECK_PROGRAM, .arguments = arguments}));
}

// A compiled map's header naming where each lump lies: {lump, offset, length}.
std::string mapHeader(const std::vector<std::array<std::int32_t, 3>>& lumps) {
  // The magic "IBSP", the value 46, then 17 lump entries of offset and length, left zero unless
  // given. That is 8 + 8 × 17 = 144 bytes, the offset at which the cases place their first lump.
  std::string header = "IBSP";
  appendInt32(header, 46);
  header.append(8 * 17, '\0');
  for (const auto& [lump, offset, length] : lumps) {
    setInt32(header, lumpEntryAt(lump), offset);
    setInt32(header, lumpEntryAt(lump) + 4, length);
  }
  return header;
}

}  // namespace

// Two packages, with every entry read: no line at all. The base's own map is not counted, so the
// report counts 2 packages and 2 maps.
TEST_CASE("a sound folder has no finding") {
  const Folder folder({{"good.pk3", goodPackage()}, {"other.pk3", goodPackage("other")}});
  const CheckReport report = folder.check(true);
  CHECK(lines(report) == Lines());
  CHECK(report.packages == 2u);
  CHECK(report.maps == 2u);
}

TEST_CASE("each finding from a package that shows it") {
  struct Case {
    const char* name;
    Packages packages;
    std::string expected;  // severity, code, package and entry
    bool crc = false;
  };
  // good and other differ in every map-specific name and in their floors' bytes.
  const Entries good = goodPackage();
  const Entries other = goodPackage("other");
  // The floor texture and the arena as they are in the sound package; but() turns each into a copy
  // with one field altered.
  const RawEntry odd("textures/good/floor.tga", floorPicture("good"));
  const RawEntry goodArena("scripts/good.arena", arena("good"));
  // Each case names its expected finding by the package's bare file name; the loop puts the folder
  // in front.
  const auto alone = [](const Entries& package) { return Packages{{"good.pk3", package}}; };
  const Case cases[] = {
      // Archives the game cannot read as written.
      {"method", alone(with(good, odd.but([](RawEntry& e) { e.method = 12; }))),
       "error zip-method good.pk3: textures/good/floor.tga"},
      {"encrypted", alone(with(good, odd.but([](RawEntry& e) { e.flags = 1; }))),
       "error zip-encrypted good.pk3: textures/good/floor.tga"},
      {"zip64 fields", alone(with(good, odd.but([](RawEntry& e) { e.zip64Extra = true; }))),
       "error zip64 good.pk3: textures/good/floor.tga"},
      {"local header", alone(with(good, odd.but([](RawEntry& e) { e.localName = "textures/good/other.tga"; }))),
       "error zip-local-header good.pk3: textures/good/floor.tga"},
      {"crc", alone(with(good, odd.but([](RawEntry& e) { e.wrongCrc = true; }))),
       "error zip-crc good.pk3: textures/good/floor.tga", true},
      // Names.
      {"backslash", alone(with(good, {"textures\\good\\extra.tga", "x"})),
       "warning name-backslash good.pk3: textures\\good\\extra.tga"},
      {"absolute", alone(with(good, {"/etc/passwd", "x"})), "error name-absolute good.pk3: /etc/passwd"},
      {"dot dot", alone(with(good, {"textures/../../x.tga", "x"})), "error name-dotdot good.pk3: textures/../../x.tga"},
      {"control", alone(with(good, {"textures/a\tb.tga", "x"})), "error name-control good.pk3: textures/a\tb.tga"},
      {"empty", alone(with(good, {"", "x"})), "error name-empty good.pk3: "},
      {"a device's name on Windows", alone(with(good, {"textures/good/Aux.tga", "x"})),
       "error name-windows good.pk3: textures/good/Aux.tga"},
      {"a character Windows refuses", alone(with(good, {"textures/go?d/a.tga", "x"})),
       "error name-windows good.pk3: textures/go?d/a.tga"},
      {"a folder ending with a dot", alone(with(good, {"textures/good./a.tga", "x"})),
       "error name-windows good.pk3: textures/good./a.tga"},
      {"case", alone(with(good, {"Textures/Good/Floor.tga", "x"})),
       "error name-case good.pk3: Textures/Good/Floor.tga"},
      // Maps.
      {"not a map", alone(with(good, {"maps/good.bsp", std::string("IBSP\x2f\0\0\0 too short", 18)})),
       "error map-unreadable good.pk3: maps/good.bsp"},
      {"no arena", alone(without(good, "scripts/good.arena")), "warning map-no-arena good.pk3: maps/good.bsp"},
      {"odd quotes", alone(with(good, {"scripts/good.arena", "{\nmap \"good\nlongname \"x\"\n}"})),
       "error arena-quotes good.pk3: scripts/good.arena"},
      {"no map key", alone(with(good, {"scripts/good.arena", arena("good") + "\n{\nlongname \"x\"\n}"})),
       "error arena-no-map good.pk3: scripts/good.arena"},
      {"arena that does not match its CRC", alone(with(good, goodArena.but([](RawEntry& e) { e.wrongCrc = true; }))),
       "error arena-unreadable good.pk3: scripts/good.arena"},
      {"arena that does not inflate", alone(with(good, goodArena.but([](RawEntry& e) { e.method = 8; }))),
       "error arena-unreadable good.pk3: scripts/good.arena"},
      {"map key naming no map", alone(with(good, {"scripts/good.arena", arena("good") + "\n" + arena("nowhere")})),
       "error arena-unknown-map good.pk3: scripts/good.arena"},
      {"no levelshot", alone(without(good, "gfx/menus/levelshots/good.jpg")),
       "warning map-no-levelshot good.pk3: maps/good.bsp"},
      {"levelshot not a JPEG", alone(with(good, {"gfx/menus/levelshots/good.jpg", kPngHeader})),
       "error levelshot-not-jpeg good.pk3: gfx/menus/levelshots/good.jpg"},
      {"missing custom file", alone(without(good, "textures/good/floor.tga")),
       "error map-missing-file good.pk3: maps/good.bsp"},
      {"a file the game's own shader names and the game lacks",
       alone(with(good, {"maps/good.bsp", mapUsing({"textures/good/floor", "textures/base/sky"})})),
       "warning base-missing-file good.pk3: maps/good.bsp"},
      {"unreadable shader script", alone(with(good, {"scripts/good.shader", "textures/good/x\n{\n"})),
       "error shader-script good.pk3: scripts/good.shader"},
      // Conflicts.
      {"replaces the base", alone(with(good, {"textures/base/wall.tga", "not the stock wall"})),
       "error replaces-base good.pk3: textures/base/wall.tga"},
      {"same as the base", alone(with(good, {"textures/base/wall.tga", "stock wall"})),
       "warning replaces-base good.pk3: textures/base/wall.tga"},
      {"redefines a base shader", alone(with(good, {"scripts/good.shader", shaderScript("textures/base/sky")})),
       "warning same-shader good.pk3: scripts/good.shader"},
      {"same file, other bytes",
       {{"good.pk3", good}, {"other.pk3", with(other, {"textures/good/floor.tga", floorPicture("changed")})}},
       "error same-file other.pk3: textures/good/floor.tga"},
      {"same file, same bytes",
       {{"good.pk3", good}, {"other.pk3", with(other, {"textures/good/floor.tga", floorPicture("good")})}},
       "warning same-file other.pk3: textures/good/floor.tga"},
      {"one shader in two scripts",
       {{"good.pk3", with(good, {"scripts/good.shader", shaderScript("textures/common/glass")})},
        {"other.pk3", with(other, {"scripts/other.shader", shaderScript("textures/common/glass")})}},
       "warning same-shader other.pk3: scripts/other.shader"},
      {"two arenas for one map",
       {{"good.pk3", good}, {"other.pk3", with(other, {"scripts/again.arena", arena("good")})}},
       "warning arena-duplicate other.pk3: scripts/again.arena"},
  };
  forEachCase(cases, [](const Case& test) {
    const Folder folder(test.packages);
    const Lines found = lines(folder.check(test.crc));
    // The severity and code, then the package in the folder.
    const std::size_t package = test.expected.find(' ', test.expected.find(' ') + 1) + 1;
    const std::size_t colon = test.expected.find(':', package);
    const std::string prefix = test.expected.substr(0, package) +
                               joinedPath(folder.packs(), test.expected.substr(package, colon - package)) +
                               test.expected.substr(colon);
    const bool named = std::any_of(found.begin(), found.end(), [&](const std::string& line) {
      // More than ": " must follow the prefix, so the finding carries a message and not only its
      // code.
      return line.starts_with(prefix) && line.size() > prefix.size() + 2;  // with a reason
    });
    CHECK_MESSAGE(named, "expected " << prefix << ", found: " << shown(found));
  });
}

namespace {

// Each finding of the codes given as "severity code entry", in the report's order.
Lines codesOf(const CheckReport& report, const std::vector<std::string>& codes) {
  // Same shape as lines() but without the package, keeping only the listed codes and the report's
  // order.
  Lines found;
  for (const Finding& finding : report.findings) {
    if (std::find(codes.begin(), codes.end(), finding.code) == codes.end()) continue;
    found.push_back((finding.severity == Severity::Error ? "error " : "warning ") + finding.code + " " + finding.entry);
  }
  return found;
}

}  // namespace

TEST_CASE("pictures and sounds as the game's loaders read them") {
  struct Case {
    const char* name;
    RawEntry entry;        // added to a sound package
    std::string expected;  // "severity code", or nothing
    bool crc = true;       // the entry is no file the map uses: only --crc reads it
  };
  const JpegOptions progressive{.progressive = true};
  const JpegOptions arithmetic{.arithmetic = true};
  const JpegOptions cmyk{.cmyk = true};
  const JpegOptions grey{.grey = true};
  // Drops the last `less` bytes, leaving a file that ends early.
  const auto cut = [](std::string bytes, std::size_t less) { return bytes.substr(0, bytes.size() - less); };
  // The first TGA argument is the image type of the TGA format: 2 true colour and 10 its
  // run-length form, 3 grey, 1 colour-mapped, and 9 and 11 the run-length forms of those. Then
  // come bits per pixel, width and height. For sounds: format 1 PCM or 2 ADPCM, then channels and
  // bits.
  const Case cases[] = {
      {"true colour, 24 bits", {"textures/x/a.tga", tgaPicture(2, 24, 8, 8)}, ""},
      {"true colour, 32 bits", {"textures/x/a.tga", tgaPicture(2, 32, 8, 8)}, ""},
      {"run-length true colour, 24 bits", {"textures/x/a.tga", tgaPicture(10, 24, 64, 4)}, ""},
      {"run-length true colour, 32 bits", {"textures/x/a.tga", tgaPicture(10, 32, 8, 8)}, ""},
      {"grey, 8 bits", {"textures/x/a.tga", tgaPicture(3, 8, 8, 8)}, ""},
      {"true colour, 16 bits", {"textures/x/a.tga", tgaPicture(2, 16, 8, 8)}, "error image-unreadable"},
      {"run-length true colour, 16 bits", {"textures/x/a.tga", tgaPicture(10, 16, 8, 8)}, "error image-unreadable"},
      {"grey, 16 bits", {"textures/x/a.tga", tgaPicture(3, 16, 8, 8)}, "error image-unreadable"},
      {"colour-mapped", {"textures/x/a.tga", tgaPicture(1, 8, 8, 8)}, "error image-unreadable"},
      {"run-length colour-mapped", {"textures/x/a.tga", tgaPicture(9, 8, 8, 8)}, "error image-unreadable"},
      {"run-length grey", {"textures/x/a.tga", tgaPicture(11, 8, 8, 8)}, "error image-unreadable"},
      {"true colour cut short", {"textures/x/a.tga", cut(tgaPicture(2, 24, 8, 8), 3)}, "error image-unreadable"},
      {"runs cut short", {"textures/x/a.tga", cut(tgaPicture(10, 24, 256, 1), 4)}, "error image-unreadable"},
      {"no pixels", {"textures/x/a.tga", tgaPicture(2, 24, 0, 8)}, "error image-unreadable"},
      {"a JPEG named .tga", {"textures/x/a.tga", jpegPicture(8, 8)}, "error image-unreadable"},
      {"sides not powers of two", {"textures/x/a.tga", tgaPicture(2, 24, 6, 8)}, "warning image-size"},
      {"wider than 2048", {"textures/x/a.tga", tgaPicture(10, 24, 4096, 2)}, "warning image-size"},
      {"baseline JPEG", {"textures/x/a.jpg", jpegPicture(16, 16)}, ""},
      {"progressive JPEG", {"textures/x/a.jpg", jpegPicture(16, 16, progressive)}, ""},
      {"grey JPEG", {"textures/x/a.jpg", jpegPicture(16, 16, grey)}, ""},
      {"12-bit JPEG", {"textures/x/a.jpg", twelveBitJpeg(jpegPicture(16, 16))}, "error image-unreadable"},
      {"arithmetic-coded JPEG", {"textures/x/a.jpg", jpegPicture(16, 16, arithmetic)}, "error image-unreadable"},
      {"CMYK JPEG", {"textures/x/a.jpg", jpegPicture(16, 16, cmyk)}, "error image-unreadable"},
      {"lossless JPEG", {"textures/x/a.jpg", losslessJpeg(jpegPicture(16, 16))}, "error image-unreadable"},
      {"JPEG cut off in its header",
       {"textures/x/a.jpg", jpegPicture(16, 16).substr(0, 100)},
       "error image-unreadable"},
      {"a PNG named .jpg", {"textures/x/a.jpg", kPngHeader}, "error image-unreadable"},
      {"JPEG sides not powers of two", {"textures/x/a.jpg", jpegPicture(24, 16)}, "warning image-size"},
      {"a levelshot's sides, drawn in the menus alone", {"gfx/menus/levelshots/good.jpg", jpegPicture(640, 480)}, ""},
      {"a TGA levelshot's too", {"gfx/menus/levelshots/other.tga", tgaPicture(2, 24, 640, 480)}, ""},
      {"PCM effect, 16 bits", {"sound/x/a.wav", wavSound(1, 1, 16)}, ""},
      {"PCM effect, 8 bits", {"sound/x/a.wav", wavSound(1, 1, 8)}, ""},
      {"PCM music in stereo", {"music/a.wav", wavSound(1, 2, 16)}, ""},
      {"PCM effect in stereo", {"sound/x/a.wav", wavSound(1, 2, 16)}, "error sound-unreadable"},
      {"ADPCM", {"sound/x/a.wav", wavSound(2, 1, 4)}, "error sound-unreadable"},
      {"PCM, 24 bits", {"music/a.wav", wavSound(1, 1, 24)}, "error sound-unreadable"},
      {"no WAV at all", {"sound/x/a.wav", "ID3 an MP3 named .wav"}, "error sound-unreadable"},
      // What the map uses is read without --crc; nothing else is.
      {"a texture the map uses", {"textures/good/floor.tga", tgaPicture(2, 16, 4, 4)}, "error image-unreadable", false},
      {"a levelshot the decoder refuses",
       {"gfx/menus/levelshots/good.jpg", jpegPicture(16, 16, cmyk)},
       "error image-unreadable",
       false},
      {"a sound the map uses",
       {"maps/good.bsp",
        mapUsing({"textures/good/floor"}, "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/x.wav\"\n}\n")},
       "",
       false},
      {"a picture no map uses", {"textures/x/a.tga", tgaPicture(2, 16, 8, 8)}, "", false},
      // What a map package must never carry.
      {"game code", {"vm/qagame.qvm", "code"}, "error package-code"},
      {"a library", {"bin/cheat.dll", "code"}, "error package-code"},
      {"a script", {"tools/run.sh", "code"}, "error package-code"},
      {"a configuration", {"autoexec.cfg", "bind x quit"}, "warning package-config"},
      {"an image browser's thumbnails", {"textures/x/Thumbs.db", "junk"}, "warning package-junk"},
      {"an editor's picture", {"textures/x/floor.psd", "junk"}, "warning package-junk"},
      {"a backup", {"scripts/x.shader~", "junk"}, "warning package-junk"},
      {"a Mac archiver's folder", {"__MACOSX/textures/._floor.tga", "junk"}, "warning package-junk"},
      {"source control", {".git/config", "junk"}, "warning package-junk"},
  };
  // Only these codes are compared, so findings of other kinds that an added entry causes, such as
  // a name or a conflict, do not count.
  const std::vector<std::string> codes{"image-unreadable", "image-size",     "sound-unreadable",
                                       "package-code",     "package-config", "package-junk"};
  forEachCase(cases, [&](const Case& test) {
    const Folder folder({{"good.pk3", with(goodPackage(), test.entry)}});
    // The expected result is one line naming the added entry, or none.
    const Lines expected = test.expected.empty() ? Lines() : Lines{test.expected + " " + test.entry.name};
    CHECK(codesOf(folder.check(test.crc), codes) == expected);
  });
}

TEST_CASE("a sound the map uses is read without --crc, and junk is summed up") {
  // The map now names a sound through a target_speaker's noise key. The sound is a stereo effect,
  // which the table above rejects; it is read without crc because the map uses it.
  Entries package = with(goodPackage(), {"maps/good.bsp", mapUsing({"textures/good/floor"},
                                                                   "{\n\"classname\" \"target_speaker\"\n"
                                                                   "\"noise\" \"sound/good/hum.wav\"\n}\n")});
  package.push_back({"sound/good/hum.wav", wavSound(1, 2, 16)});
  package.push_back({"textures/good/Thumbs.db", std::string(3000, 't')});
  package.push_back({"desktop.ini", std::string(500, 'd')});
  const Folder folder({{"good.pk3", package}});
  const CheckReport report = folder.check();
  // Four findings: a package-wide junk line with no entry, then desktop.ini, the sound and
  // Thumbs.db, an order that here runs by entry name.
  CHECK(codesOf(report, {"sound-unreadable", "package-junk"}) ==
        Lines{"warning package-junk ", "warning package-junk desktop.ini", "error sound-unreadable sound/good/hum.wav",
              "warning package-junk textures/good/Thumbs.db"});
  REQUIRE(report.summaries.size() == 1u);
  // The two junk files' bytes summed: 3000 + 500.
  CHECK(report.summaries.front().junkBytes == 3500u);
}

TEST_CASE("findings about a whole archive") {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"not a zip", "just text", "error not-a-zip"},
      {"empty file", "", "error not-a-zip"},
      {"zip64 end records", rawZip({{"readme.txt", "x"}}, {.zip64End = true}), "error zip64"},
  };
  // Each case is one lone file, checked with no base and no crc. The finding concerns the whole
  // archive, so its entry is empty, giving "path: : reason".
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    const std::string path = root.filePath("some.pk3");
    writeFile(path, test.bytes);
    const Lines found = lines(checkPackages({{path}, {}, false}));
    REQUIRE(found.size() == 1);
    CHECK_MESSAGE(found.front().starts_with(test.expected + " " + path + ": : "), found.front());
  });
}

// Archives damaged the ways readers disagree on: each one is an error with its
// code, whether the check reads only what it needs or every entry, and no
// damaged one is called clean.
TEST_CASE("hostile archives") {
  struct Case {
    const char* name;
    std::function<std::string()> archive;
    const char* code;
  };
  const Entries good = goodPackage();
  // Copies the sound package and changes only the entry of that name.
  const auto tweaked = [&](const std::string& name, const std::function<void(RawEntry&)>& tweak) {
    Entries entries = good;
    for (RawEntry& entry : entries) {
      if (entry.name == name) tweak(entry);
    }
    return entries;
  };
  const std::string texture = "textures/good/floor.tga";
  // In the case of 100000 entries, the 16-bit count in the end record keeps 100000 − 65536 =
  // 34464, which no longer matches the records.
  const Case cases[] = {
      {"bytes between the directory and the end record", [&] { return rawZip(good, {.beforeEnd = "JUNKJUNKJUNK"}); },
       "zip-directory"},
      {"a second end record in the comment", [&] { return rawZip(good, {.comment = "note: " + rawZip({})}); },
       "zip-directory"},
      {"bytes after the end record's comment", [&] { return rawZip(good, {.afterEnd = "trailing"}); }, "zip-directory"},
      {"an end record that counts none of the entries", [&] { return rawZip(good, {.count = 0}); }, "zip-directory"},
      {"100,000 entries, their count wrapped to 34,464",
       [&] {
         Entries many = good;
         // 100000 − 4, because the sound package brings four entries.
         for (int k = 0; k < 100000 - 4; ++k) many.push_back({"f/" + std::to_string(k), ""});
         return rawZip(many);
       },
       "zip-directory"},
      {"a directory size larger than its records",
       [&] { return rawZip(good, {.directorySizeAdded = 10, .beforeEnd = std::string(10, '\0')}); }, "zip-directory"},
      {"a directory extra field that is not whole blocks",
       [&] {
         return rawZip(tweaked(texture, [](RawEntry& e) { e.directoryExtra = std::string("\x99\x99\xff\x00ab", 6); }));
       },
       "zip-directory"},
      {"a data descriptor announced and not there",
       [&] { return rawZip(tweaked(texture, [](RawEntry& e) { e.flags = 8; })); }, "zip-local-header"},
      {"65 KB of junk as a local extra field",
       [&] {
         return rawZip(tweaked(texture, [](RawEntry& e) {
           // 65000 bytes of extra field, close to the 65535 that a 16-bit length allows.
           for (int k = 0; k < 65000; ++k) e.localExtra += static_cast<char>(k * 7 + 3);
         }));
       },
       "zip-local-header"},
      {"local flags that are not the directory's",
       [&] { return rawZip(tweaked(texture, [](RawEntry& e) { e.localFlags = 0x0800; })); }, "zip-local-header"},
      {"two entries that share one local header",
       [&] {
         Entries entries = good;
         entries.push_back(RawEntry("textures/good/copy.tga", floorPicture("good")).but([](RawEntry& e) {
           // Index 1 is the floor texture in the sound package's order.
           e.sharesHeaderOf = 1;  // the floor texture's
         }));
         return rawZip(entries);
       },
       "zip-overlap"},
      {"an arena with bytes after its deflate stream's end, inside its packed size",
       [&] {
         return rawZip(tweaked("scripts/good.arena", [](RawEntry& e) {
           // inflated keeps the plain text. bytes becomes its deflate stream followed by text the
           // stream never reaches, all within the packed size.
           e.inflated = e.bytes;
           e.bytes = rawDeflated(e.bytes) + "data after the end of the payload";
           e.method = 8;
         }));
       },
       "arena-unreadable"},
      {"an arena that claims its size and inflates to 3 MiB more",
       [&] {
         return rawZip(tweaked("scripts/good.arena", [](RawEntry& e) {
           // Size and CRC are taken from the plain script. The stream then holds the script plus 3
           // << 20 = 3145728 spaces, so inflating gives far more than the size claims.
           e.size = static_cast<std::uint32_t>(e.bytes.size());
           e.crc = static_cast<std::uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size())));
           e.bytes = rawDeflated(e.bytes + std::string(3 << 20, ' '));
           e.method = 8;
         }));
       },
       "arena-unreadable"},
      {"a levelshot whose bytes are not its CRC's",
       [&] { return rawZip(tweaked("gfx/menus/levelshots/good.jpg", [](RawEntry& e) { e.wrongCrc = true; })); },
       "zip-crc"},
      {"a map whose bytes are not its CRC's",
       [&] { return rawZip(tweaked("maps/good.bsp", [](RawEntry& e) { e.wrongCrc = true; })); }, "zip-crc"},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    makeFolders(root.filePath("base"));
    writeFile(root.filePath("base/pak0.pk3"), rawZip(basePackage()));
    const std::string package = root.filePath("good.pk3");
    writeFile(package, test.archive());
    // Every archive is checked twice: once reading only what the maps need, and once reading every
    // entry.
    for (const bool crc : {false, true}) {
      const CheckReport report = checkPackages({{package}, {root.filePath("base")}, crc});
      // With --crc, an entry that cannot be read is the archive check's zip-crc, and told once.
      const bool coded = std::any_of(report.findings.begin(), report.findings.end(), [&](const Finding& finding) {
        // With --crc, an unreadable entry may be reported as zip-crc instead. Either way it must
        // be an error with a message.
        return finding.severity == Severity::Error &&
               (finding.code == test.code || (crc && finding.code == "zip-crc")) && !finding.message.empty();
      });
      // No pair of entry and message may appear twice in one report.
      std::set<std::pair<std::string, std::string>> told;
      for (const Finding& finding : report.findings) {
        CHECK_MESSAGE(told.emplace(finding.entry, finding.message).second, "told twice: " << finding.message);
      }
      CHECK_MESSAGE(coded, (crc ? "with --crc" : "plain")
                               << ", expected " << test.code << ", found: " << shown(lines(report)));
    }
  });
}

// Whatever the system says of a path, the check says it as a finding, and the
// run ends with its report.
TEST_CASE("nothing escapes") {
  const TemporaryFolder root;
  writeFile(root.filePath("good.pk3"), rawZip(goodPackage()));
  struct Case {
    const char* name;
    std::optional<OddFile> path;
    Lines arguments;  // before the path
    int status;
    std::string finding;  // the line the report starts with, "" for none
  };
  // A folder holding a package, made unenterable below, so the finding is about the folder and not
  // the package.
  const std::string folder = root.filePath("closed");
  makeFolders(folder);
  writeFile(joinedPath(folder, "inside.pk3"), rawZip(goodPackage()));
  const std::string pipes = root.filePath("pipes");
  makeFolders(pipes);
  // makePipe may give nothing. Otherwise the case passes the folder, so the pipe is met while the
  // folder is listed.
  std::optional<OddFile> pipeInFolder = makePipe(joinedPath(pipes, "a.pk3"));
  if (pipeInFolder) pipeInFolder->path = pipes;
  const Case cases[] = {
      {"a link loop", makeLinkLoop(root.filePath("loop.pk3")), {}, 1, "loop.pk3: error: "},
      {"a pipe of a package's name in a folder", pipeInFolder, {}, 1, "pipes/a.pk3: error: is not a regular file"},
      {"a folder that cannot be entered", makeUnenterable(folder), {}, 1, "closed: error: Permission denied"},
      {"a base that is also the package",
       OddFile{root.filePath("good.pk3")},
       {"--base", root.filePath("good.pk3")},
       0,
       ""},
  };
  forEachCase(cases, [&](const Case& test) {
    if (!test.path) return;  // the system has no such thing, or lets this user through
    Lines arguments = test.arguments;
    arguments.push_back(test.path->path);
    const ProgramRun run = runCheck(arguments);
    CHECK(run.status == test.status);
    CHECK(run.err == "");
    const Lines out = outputLines(run.out);
    REQUIRE_FALSE(out.empty());
    // Only the case where the base is the package expects no finding; its summary then counts no
    // package and no map.
    if (test.finding.empty()) {
      CHECK(out == Lines{"Checked 0 packages, 0 maps: 0 errors, 0 warnings."});
    } else {
      // The report's first line starts with the path under root, such as the loop's path followed
      // by ": error: ".
      CHECK_MESSAGE(out.front().starts_with(root.filePath(test.finding)), run.out);
    }
    // The same call with --json must still print a document that parses.
    arguments.insert(arguments.begin(), "--json");
    CHECK_NOTHROW(nlohmann::json::parse(runCheck(arguments).out));
  });
}

// What the system refuses is not the archive's fault, and says the system's reason.
TEST_CASE("a file that cannot be read is not called no zip") {
  const TemporaryFolder root;
  const std::string path = root.filePath("gone.pk3");
  // A missing file gets the code unreadable with the system's own text and an empty entry.
  CHECK(lines(checkPackages({{path}, {}, false})) ==
        Lines{"error unreadable " + path + ": : No such file or directory"});
}

// Data that claims far more than its entry's size may be the rest of a file
// of gigabytes: it is never read whole.
TEST_CASE("data claiming more than its size is not read whole" * doctest::skip(!canLimitMemory())) {
  struct Case {
    const char* name;
    bool deflated;
    std::string expected;
  };
  const Case cases[] = {
      {"stored", false, "it is stored in 1500000000 bytes, but its size is 42"},
      {"deflated", true, "its deflate stream ends after 39 of its 1500000000 packed bytes"},
  };
  forEachCase(cases, [](const Case& test) {
    // The 42-byte arena text, either stored as it is or deflated, with inflated keeping the text.
    const std::string script = arena("x");
    RawEntry entry("scripts/x.arena", test.deflated ? rawDeflated(script) : script);
    if (test.deflated) {
      entry.method = 8;
      entry.inflated = script;
    }
    // The data claims 1500000000 bytes; writeWithHole makes the file that long at no disk cost.
    entry.claimedData = 1500000000;
    const TemporaryFolder root;
    const std::string path = root.filePath("big.pk3");
    writeWithHole(path, entry);
    const ProgramRun check =
        withTextLineEnds(runProgram(withMemoryLimit({.program = CHECK_PROGRAM, .arguments = {path}}, 400 << 20)));
    CHECK_MESSAGE(check.status == 1, check.err);
    CHECK_MESSAGE(check.out.find(test.expected) != std::string::npos, check.out);
    CHECK_MESSAGE(check.out.find("memory") == std::string::npos, check.out);
  });
}

// Packages of megabytes whose entries claim, or inflate to, gigabytes, or that
// name hundreds of thousands of files or megabytes of names, or whose records
// share one stream: each is read within a bound, in pieces or not at all, and
// says which entry and why in a report of a few lines.
TEST_CASE("packages that claim gigabytes are read within 256 MiB" * doctest::skip(!canLimitMemory())) {
  struct Case {
    const char* name;
    std::function<Entries()> entries;
    const char* code;       // of the finding expected; "" for none
    const char* said = "";  // in the text report
    Lines options = {};     // before the paths
  };
  constexpr std::int32_t kMiB = 1 << 20;
  // About a MiB of `unit` over and over.
  const auto mebibyteOf = [](const std::string& unit) {
    // Repeats `unit` while it still fits in a MiB. For the entity text of 28 bytes, 37449 units
    // give 1048572 bytes.
    std::string piece;
    while (piece.size() + unit.size() <= kMiB) piece += unit;
    return piece;
  };
  std::string textPiece = mebibyteOf("{ \"classname\" \"info_null\" }\n");
  // Four newlines make it exactly 1048576 bytes, so 2047 pieces fill a lump of 2047 MiB.
  textPiece.resize(kMiB, '\n');  // a whole MiB, as the lump claims
  // A package with `count` entries more, named by number, each `piece` `times` over.
  const auto withMany = [](const std::string& stem, const std::string& extension, int count, const std::string& piece,
                           std::uint32_t times) {
    // The sound package named "big", plus `count` entries of `piece` repeated `times` over.
    Entries entries = goodPackage("big");
    for (int k = 0; k < count; ++k) {
      entries.push_back(repeatedEntry(stem + std::to_string(k) + extension, "", piece, times));
    }
    return entries;
  };
  const auto withMap = [](RawEntry map) {
    // The sound package named "big", with its map replaced by the given one.
    Entries entries = without(goodPackage("big"), "maps/big.bsp");
    entries.push_back(std::move(map));
    return entries;
  };
  // A model whose surfaces name `count` distinct shaders, `tag` in each name.
  const auto model = [](int count, const std::string& tag) {
    // A new surface starts every 256 shaders: 100000 shaders make 391 surfaces, the last holding
    // 160.
    std::vector<ModelSurface> surfaces;
    for (int k = 0; k < count; ++k) {
      if (k % 256 == 0) surfaces.push_back({"s" + std::to_string(k / 256), {}});
      surfaces.back().shaders.push_back("textures/" + tag + "/" + std::to_string(k));
    }
    // The model is stored deflated, and inflated holds its plain bytes.
    RawEntry entry("models/" + tag + ".md3", rawDeflated(md3Model(surfaces)));
    entry.method = 8;
    entry.inflated = md3Model(surfaces);
    return entry;
  };
  // The package's map places each model.
  const auto withModels = [&](int models, int shaders) {
    // worldspawn comes first, then one misc_model entity per model, so the map's entities name
    // every model.
    std::string entities = "{\n\"classname\" \"worldspawn\"\n}\n";
    Entries entries = without(goodPackage("big"), "maps/big.bsp");
    for (int k = 0; k < models; ++k) {
      const std::string tag = "m" + std::to_string(k);
      entities += "{\n\"classname\" \"misc_model\"\n\"model\" \"models/" + tag + ".md3\"\n}\n";
      entries.push_back(model(shaders, tag));
    }
    entries.push_back({"maps/big.bsp", mapUsing({"textures/base/wall"}, entities)});
    return entries;
  };
  // Eight records that name one deflate stream of 64 MiB, whose CRC is wrong.
  const auto sharedStream = [] {
    // 64 pieces of 1 MiB of zeros make a 64 MiB entry with a wrong CRC. The seven copies point at
    // its header, so one stream is named eight times, 512 MiB if each were inflated.
    RawEntry first = repeatedEntry("big0.bin", "", std::string(1 << 20, '\0'), 64);
    first.wrongCrc = true;
    Entries entries{first};
    for (int k = 1; k < 8; ++k) {
      entries.push_back(first.but([&](RawEntry& e) {
        e.name = "big" + std::to_string(k) + ".bin";
        e.sharesHeaderOf = 0;
      }));
    }
    return entries;
  };
  // "textures/long/" is 14 characters, so each name is 100014 bytes plus its number. Fifty scripts
  // of a hundred such names come to about 500 million bytes of names.
  const std::string longName = "textures/long/" + std::string(100'000, 'x');
  const Case cases[] = {
      {"an entity lump of 2 GiB of text",
       [&] {
         // Lump 0 starts at 144, just after the header, and is 2047 MiB long (2146435072 bytes,
         // within a 32-bit length). The 2047 pieces of 1 MiB fill it exactly.
         return withMap(repeatedEntry("maps/big.bsp", mapHeader({{0, 144, 2047 * kMiB}}), textPiece, 2047));
       },
       "map-unreadable"},
      {"four lumps of 512 MiB",
       [&] {
         // 936 × 1024 = 958464 bytes per piece. 560 pieces make q = 536739840 bytes, a little
         // under 512 MiB, and the four lumps lie back to back from 144, filled by 2240 pieces.
         const std::string piece(936 * 1024, '\0');  // whole shader, fog and surface records
         const auto q = static_cast<std::int32_t>(piece.size() * 560);
         return withMap(repeatedEntry(
             "maps/big.bsp", mapHeader({{0, 144, q}, {1, 144 + q, q}, {12, 144 + 2 * q, q}, {13, 144 + 3 * q, q}}),
             piece, 4 * 560));
       },
       "map-unreadable"},
      {"a surface lump of 2 GiB",
       [&] {
         // Lump 1 is 72 bytes at 144 and lump 13 begins at 216, just after it. The head adds the
         // wall's name field and two zero integers, then 2041 MiB of zeros fill lump 13. With no
         // code expected, this case must exit 0.
         std::string head = mapHeader({{1, 144, 72}, {13, 216, 2041 * kMiB}}) + nameField("textures/base/wall");
         appendInt32(head, 0);
         appendInt32(head, 0);
         return withMap(repeatedEntry("maps/big.bsp", head, std::string(kMiB, '\0'), 2041));
       },
       ""},
      {"an arena script of 64 MiB of quotes",
       [&] { return with(goodPackage("big"), repeatedEntry("scripts/big.arena", "", std::string(kMiB, '"'), 64)); },
       "arena-unreadable"},
      {"a hundred arena scripts of 1 MiB of arenas",
       [&] { return withMany("scripts/more", ".arena", 100, mebibyteOf("{ map big }\n"), 1); }, "arena-unreadable"},
      {"thirty shader scripts of 60 MiB",
       [&] { return withMany("scripts/s", ".shader", 30, mebibyteOf("// x\n"), 60); }, "shader-script"},
      {"a shader script of 15 MiB of tiny shaders",
       [&] { return withMany("scripts/tiny", ".shader", 1, mebibyteOf("a\n{\n}\n"), 15); }, "shader-script"},
      {"a model naming 100,000 shaders", [&] { return withModels(1, 100'000); }, "map-files",
       "its surfaces name more than 8192 shaders"},
      {"twenty models naming 8,000 shaders each", [&] { return withModels(20, 8'000); }, "map-files",
       "name more than 32768 files and shaders"},
      {"a map naming 200,000 shaders",
       [&] {
         std::vector<std::string> names;
         for (int k = 0; k < 200'000; ++k) names.push_back("textures/n/" + std::to_string(k));
         return with(goodPackage("big"), {"maps/big.bsp", mapUsing(names)});
       },
       "map-files", "name more than 32768 files and shaders"},
      {"fifty scripts of a hundred shaders of 100,000-byte names",
       [&] {
         Entries entries = goodPackage("big");
         for (int k = 0; k < 50; ++k) {
           entries.push_back(repeatedEntry("scripts/s" + std::to_string(k) + ".shader", "",
                                           longName + std::to_string(k) + "\n{\n}\n", 100));
         }
         return entries;
       },
       "shader-script", "bytes of shader names"},
      {"eight records sharing one stream", sharedStream, "zip-crc", "not the", {"--crc"}},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    makeFolders(root.filePath("base"));
    writeFile(root.filePath("base/pak0.pk3"), rawZip(basePackage()));
    const std::string package = root.filePath("big.pk3");
    writeFile(package, rawZip(test.entries()));
    // The case's options go before the base and the package. Each run is a process limited to 256
    // MiB.
    const auto run = [&](Lines arguments) {
      arguments.insert(arguments.end(), test.options.begin(), test.options.end());
      arguments.insert(arguments.end(), {"--base", root.filePath("base"), package});
      return withTextLineEnds(
          runProgram(withMemoryLimit({.program = CHECK_PROGRAM, .arguments = arguments}, std::uint64_t{256} << 20)));
    };
    // However many findings, the report is a few lines.
    const ProgramRun text = run({});
    CHECK_MESSAGE(text.err == "", text.err);
    // However many findings there are, the report has at most 2 × kShownPerCode = 40 lines.
    CHECK_MESSAGE(outputLines(text.out).size() <= 2 * kShownPerCode, text.out);
    // said is empty when the case names no text, and find matches that at once.
    CHECK_MESSAGE(text.out.find(test.said) != std::string::npos, text.out);
    const ProgramRun json = run({"--json"});
    CHECK_MESSAGE(json.err == "", json.err);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    Lines codes;
    for (const auto& finding : report.at("findings")) codes.push_back(finding.at("code"));
    // An empty code means no finding is expected, so the JSON run must exit 0.
    if (*test.code == '\0') {
      CHECK_MESSAGE(json.status == 0, json.out);
    } else {
      CHECK_MESSAGE(std::find(codes.begin(), codes.end(), test.code) != codes.end(), json.out);
    }
  });
}

TEST_CASE("the later package in name order wins") {
  Entries early = goodPackage();
  Entries late = goodPackage("late");
  // b.pk3 uses a texture only a.pk3 holds: found, not missing; both hold a
  // sky shader's image, b's wins.
  late = with(late, {"maps/late.bsp", mapUsing({"textures/good/floor"})});
  late = with(late, {"textures/sky.tga", "late sky"});
  early = with(early, {"textures/sky.tga", "early sky"});
  // Though given in the other order, the map of packages holds a.pk3 first. b.pk3 comes later in
  // name order, so its files win.
  const Folder folder({{"b.pk3", late}, {"a.pk3", early}});
  // The only finding is that b's sky image differs from a's, and b's is the one the game uses.
  CHECK(lines(folder.check()) == Lines{"error same-file " + joinedPath(folder.packs(), "b.pk3") +
                                       ": textures/sky.tga: also in " + joinedPath(folder.packs(), "a.pk3") +
                                       " (\"textures/sky.tga\"); the game uses this package's, "
                                       "the bytes differ"});
}

// Of several definitions of a shader the game uses the first it reads: by
// script name, the last first; of several files of one name, the one it
// searches first.
TEST_CASE("which definition of a shader the game uses") {
  struct Case {
    const char* name;
    Packages packages;
    Files looseBase;  // beside the base's pak0.pk3
    Lines expected;   // %P and %B stand for the packages' and the base's folder
  };
  // The shader textures/common/glass, mapping textures/common/<image>.tga on its fourth line.
  const auto glass = [](const std::string& image) {
    return "textures/common/glass\n{\n  {\n    map textures/common/" + image + ".tga\n  }\n}\n";
  };
  const Entries good = goodPackage();
  const Entries glassMap =
      with(goodPackage("m"), {"maps/m.bsp", mapUsing({"textures/m/floor", "textures/common/glass"})});
  // The last script name is read first: other.shader beats good.shader, good.shader is read before
  // base.shader, and a.shader after it. In the fourth case b.pk3's x.shader replaces a.pk3's, so
  // m's glass maps textures/common/b.tga, which nothing holds.
  const Case cases[] = {
      {"two packages' scripts",
       {{"good.pk3", with(good, {"scripts/good.shader", glass("good")})},
        {"other.pk3", with(goodPackage("other"), {"scripts/other.shader", glass("other")})}},
       {},
       {"warning same-shader %P/good.pk3: scripts/good.shader: line 1 defines shader \"textures/common/glass\"; the "
        "game uses scripts/other.shader line 1 in %P/other.pk3 and ignores this definition",
        "warning same-shader %P/other.pk3: scripts/other.shader: line 1 defines shader \"textures/common/glass\"; the "
        "game uses this definition and ignores scripts/good.shader line 1 in %P/good.pk3"}},
      {"a package's script read before the game's",
       {{"good.pk3", with(good, {"scripts/good.shader", shaderScript("textures/base/sky")})}},
       {},
       {"warning same-shader %P/good.pk3: scripts/good.shader: line 1 defines shader \"textures/base/sky\"; the game "
        "uses this definition in every map and ignores the game's own scripts/base.shader line 1 in %B/pak0.pk3"}},
      {"a package's script read after the game's",
       {{"good.pk3", with(good, {"scripts/a.shader", shaderScript("textures/base/sky")})}},
       {},
       {"warning same-shader %P/good.pk3: scripts/a.shader: line 1 defines shader \"textures/base/sky\"; the game "
        "uses the game's own scripts/base.shader line 1 in %B/pak0.pk3 and ignores this definition"}},
      {"one script name in two packages",
       {{"a.pk3", with(good, {"scripts/x.shader", glass("a")})},
        {"b.pk3", {{"scripts/x.shader", glass("b")}, {"textures/common/a.tga", "a"}}},
        {"m.pk3", glassMap}},
       {},
       {"error same-file %P/b.pk3: scripts/x.shader: also in %P/a.pk3 (\"scripts/x.shader\"); the game uses this "
        "package's, the bytes differ",
        "error map-missing-file %P/m.pk3: maps/m.bsp: uses textures/common/b.tga, which no package here and no base "
        "holds (scripts/x.shader line 4: map textures/common/b.tga)"}},
      {"one script name loose and in an archive of the base",
       {{"good.pk3", with(good, {"maps/good.bsp", mapUsing({"textures/good/floor", "textures/base/sky"})})}},
       {{"scripts/base.shader", "textures/base/sky\n{\n  {\n    map textures/base/loose.tga\n  }\n}\n"}},
       {"warning base-missing-file %P/good.pk3: maps/good.bsp: the game's own shader \"textures/base/sky\" names "
        "textures/base/sky.tga, which the game lacks too; the map shows what the game's own maps show"}},
  };
  forEachCase(cases, [](const Case& test) {
    const Folder folder(test.packages);
    // Loose files go beside pak0.pk3 in the base folder.
    writeTree(folder.base(), test.looseBase);
    Lines expected;
    for (std::string line : test.expected) {
      // The folder and the separator after it, as the system writes them.
      for (const auto& [mark, path] :
           {std::pair{"%P/", systemPath(folder.packs() + "/")}, std::pair{"%B/", systemPath(folder.base() + "/")}}) {
        // Replaces each three-character mark, however often it occurs, with the folder's path and
        // separator as the system spells them.
        for (std::size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, 3, path);
      }
      expected.push_back(line);
    }
    CHECK(lines(folder.check()) == expected);
  });
}

// The pack command checks what it wrote: nothing to say of a sound package.
// A file found nowhere, which its "Missing:" line named before the result, is
// not named again: the line before "Done." says what the package lacks.
namespace {

// A map whose lumps lie in the order of the table, the surfaces last: their
// zeros are the deflate stream's last match, which zlib holds whole once it
// has taken every packed byte.
std::string mapEndingInZeros(const std::vector<std::string>& shaders) {
  // 17 lumps: lump 0 holds the worldspawn text and a NUL, lump 1 a name field and 8 zeros per
  // shader, and lump 13 an index and 100 zeros per shader. Lumps 14 to 16 stay empty.
  std::vector<std::string> lumps(17);
  lumps[0] = std::string("{\n\"classname\" \"worldspawn\"\n}\n") + '\0';
  for (std::size_t index = 0; index < shaders.size(); ++index) {
    lumps[1] += nameField(shaders[index]) + std::string(8, '\0');
    appendInt32(lumps[13], static_cast<std::int32_t>(index));
    lumps[13] += std::string(100, '\0');
  }
  std::string map = "IBSP";
  appendInt32(map, 46);
  // Lumps start after the 144-byte header and follow in table order, so the file ends with lump
  // 13's zeros.
  std::int32_t offset = 8 + 8 * 17;
  for (const std::string& lump : lumps) {
    appendInt32(map, offset);
    appendInt32(map, static_cast<std::int32_t>(lump.size()));
    offset += static_cast<std::int32_t>(lump.size());
  }
  for (const std::string& lump : lumps) map += lump;
  return map;
}

}  // namespace

TEST_CASE("a package Cratewright writes has no finding") {
  struct Case {
    const char* name;
    std::vector<std::string> shaders;
    std::string afterResult;  // up to the data folder, which ends it
    std::size_t findings;     // the check's own
    std::string map = {};     // empty: one drawing the shaders, its lumps last to first
  };
  // Only the second case lacks a file, so it expects one finding from the check and one "Missing:"
  // line.
  const Case cases[] = {
      {"sound", {"textures/dm1/floor", "textures/base/wall"}, "", 0},
      {"a texture found nowhere",
       {"textures/dm1/floor", "textures/dm1/gone"},
       "dm1.pk3 is written, but 1 file its map uses is found nowhere (named above): put it in the data folder \"",
       1},
      {"a map ending in a run of zeros", {"textures/base/wall"}, "", 0, mapEndingInZeros({"textures/base/wall"})},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    // data holds the map, the floor and the shot. textures/dm1/gone is held nowhere.
    writeTree(root.filePath("data"), {{"maps/dm1.bsp", test.map.empty() ? mapUsing(test.shaders) : test.map},
                                      {"textures/dm1/floor.tga", floorPicture("dm1")},
                                      {"shot.jpg", kJpeg}});
    makeFolders(root.filePath("base"));
    writeFile(root.filePath("base/pak0.pk3"), rawZip(basePackage()));
    // Packs with --assets and the base folder; the package is written under root's PK3 folder.
    const ProgramRun packed = pack({"--assets", "--base", root.filePath("base"), root.filePath("data/maps/dm1.bsp"),
                                    root.filePath("data/shot.jpg")},
                                   root.path());
    REQUIRE_MESSAGE(packed.status == 0, packed.err);
    const Lines log = outputLines(packed.out);
    const auto result =
        std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("Result: "); });
    REQUIRE_MESSAGE(result != log.end(), packed.out);
    // What follows the "Result: " line: for a lacking file, one line ending with the data folder's
    // path, then "dm1.pk3 Done." in every case.
    Lines expected;
    if (!test.afterResult.empty())
      expected.push_back(test.afterResult + root.filePath("data") + "\", then build again.");
    expected.push_back("dm1.pk3 Done.");
    CHECK(Lines(result + 1, log.end()) == expected);
    // The "Missing:" line for the texture appears once when there is a finding, and is not
    // repeated after the result.
    CHECK(std::count(log.begin(), log.end(), "Missing: textures/dm1/gone (dm1.bsp: shader 1 \"textures/dm1/gone\")") ==
          static_cast<std::ptrdiff_t>(test.findings));

    // Checking the written package with every entry read finds the same number of findings, and
    // one map.
    const CheckReport report = checkPackages({{root.filePath("PK3/dm1.pk3")}, {root.filePath("base")}, true});
    CHECK(lines(report).size() == test.findings);
    CHECK(report.maps == 1u);
  });
}

// Without --assets too, the pack command checks what it wrote, beside the
// game's archives in the data folder or the --base given, and exits 1 when
// the game cannot use all of it; the package stays.
// Only a system that stores such names can hold a package named so.
TEST_CASE("a package whose name Windows cannot store" * doctest::skip(!fileNamesHoldBackslashes())) {
  const Folder folder({{"con.pk3", goodPackage()}, {"a?b.pk3", goodPackage("other")}});
  const Lines found = lines(folder.check());
  // a?b.pk3 is reported before con.pk3. Each finding's entry is empty because it concerns the
  // package's name.
  CHECK(found == Lines{"error name-windows " + folder.packs() +
                           "/a?b.pk3: : the package's name contains \"?\"; "
                           "Windows players cannot store it",
                       "error name-windows " + folder.packs() +
                           "/con.pk3: : the package's name names the device "
                           "\"CON\" on Windows; Windows players cannot store it"});
}

TEST_CASE("a pack without custom files the check calls broken exits with one") {
  struct Case {
    const char* name;
    std::string arena;  // the script packed as it is
    std::string shot;
    Lines options;
    int status;
    Lines afterResult;  // "…" starts a line's end; empty: no package, `err` says why
    std::string err;
  };
  // %D stands for the data folder and is filled in below.
  const std::string notJpeg =
      "Build refused: the screenshot \"%D/shot.jpg\" is a text file, not a JPEG picture; "
      "the game shows levelshots only as JPEG.\n";
  // The second case's arena names map "old", which nothing holds, so the check adds an error and
  // the run exits 1 with the package kept. The third gives old.pk3 as base, leaving only the
  // warning and exit 0. The last is refused with no package written.
  const Case cases[] = {
      {"sound", arena("dm1"), kJpeg, {}, 0, {"dm1.pk3 Done."}, ""},
      {"an arena script of another map",
       arena("old"),
       kJpeg,
       {},
       1,
       {"…: maps/dm1.bsp: warning: no arena script names map \"dm1\"; the game's menus do not offer it",
        "…: scripts/dm1.arena: error: the arena at line 2 names map \"old\", which no package here and no base holds",
        "dm1.pk3 is written, but the check finds 1 more error in it (above): mend what it names, then build again.",
        "dm1.pk3 Done."},
       ""},
      {"that map in the base given",
       arena("old"),
       kJpeg,
       {"--base", "%D/../old.pk3"},
       0,
       {"…: maps/dm1.bsp: warning: no arena script names map \"dm1\"; the game's menus do not offer it",
        "dm1.pk3 Done."},
       ""},
      {"a screenshot that is not a JPEG picture", arena("dm1"), "some text", {"-q"}, 1, {}, notJpeg},
  };
  forEachCase(cases, [&](const Case& test) {
    const TemporaryFolder root;
    const std::string data = root.filePath("data");
    writeTree(data,
              {{"maps/dm1.bsp", mapUsing({"textures/base/wall"})}, {"shot.jpg", test.shot}, {"dm1.arena", test.arena}});
    writeFile(joinedPath(data, "pak0.pk3"), rawZip(basePackage()));
    writeFile(root.filePath("old.pk3"), rawZip({{"maps/old.bsp", mapUsing({"textures/base/wall"})}}));
    // Replaces %D and the text up to the closing quote, or to the end, so "%D/../old.pk3" becomes
    // the system's spelling of data/../old.pk3.
    const auto filledIn = [&](std::string text) {
      // The data folder's path, up to its closing quote, as the system writes paths.
      if (const auto at = text.find("%D"); at != std::string::npos) {
        const std::size_t end = std::min(text.find('"', at), text.size());
        text.replace(at, end - at, systemPath(data + text.substr(at + 2, end - at - 2)));
      }
      return text;
    };
    Lines arguments;
    for (const std::string& option : test.options) arguments.push_back(filledIn(option));
    arguments.insert(arguments.end(), {"--arena", joinedPath(data, "dm1.arena"), joinedPath(data, "maps/dm1.bsp"),
                                       joinedPath(data, "shot.jpg")});
    const ProgramRun packed = pack(arguments, root.path());
    CHECK(packed.status == test.status);
    CHECK(packed.err == filledIn(test.err));
    // The package exists exactly when lines after the result are expected.
    CHECK(existsOnDisk(root.filePath("PK3/dm1.pk3")) == !test.afterResult.empty());
    if (test.afterResult.empty()) return;
    const Lines log = outputLines(packed.out);
    const auto result =
        std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("Result: "); });
    REQUIRE_MESSAGE(result != log.end(), packed.out);
    const Lines after(result + 1, log.end());
    REQUIRE_MESSAGE(after.size() == test.afterResult.size(), packed.out);
    for (std::size_t k = 0; k < after.size(); ++k) {
      const std::string& expected = test.afterResult[k];
      // A line starting with "…" is matched by its end only, since its start is the package's
      // path.
      if (expected.starts_with("…")) {
        CHECK_MESSAGE(after[k].ends_with(expected.substr(std::string("…").size())), after[k]);
      } else {
        CHECK(after[k] == expected);
      }
    }
  });
}

TEST_CASE("a package Cratewright writes with a picture the game refuses says so after its result") {
  const TemporaryFolder root;
  writeTree(root.filePath("data"), {{"maps/dm1.bsp", mapUsing({"textures/dm1/floor"})},
                                    {"textures/dm1/floor.tga", tgaPicture(2, 16, 4, 4)},
                                    {"shot.jpg", kJpeg}});
  // No base is given, and the floor is a 16-bit TGA.
  const ProgramRun packed =
      pack({"--assets", root.filePath("data/maps/dm1.bsp"), root.filePath("data/shot.jpg")}, root.path());
  const Lines log = outputLines(packed.out);
  const auto result =
      std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("Result: "); });
  REQUIRE_MESSAGE(result != log.end(), packed.out);
  CHECK(Lines(result + 1, log.end()) ==
        Lines{root.filePath("PK3/dm1.pk3") +
                  ": textures/dm1/floor.tga: error: it is a true-colour TGA of 16 bits a pixel; the game reads 24 or "
                  "32; the game shows no picture",
              "dm1.pk3 is written, but the check finds 1 more error in it (above): mend what it names, then build "
              "again.",
              "dm1.pk3 Done."});
}

TEST_CASE("exit status and output") {
  struct Case {
    const char* name;
    Entries package;
    Lines options;
    int status;
    std::size_t findingLines;
  };
  // Without its levelshot, the map draws one warning.
  const Entries warned = without(goodPackage(), "gfx/menus/levelshots/good.jpg");
  // The base's own sky shader names an image the base lacks.
  const Entries stockGap = with(goodPackage(), {"maps/good.bsp", mapUsing({"textures/base/sky"})});
  // Without its floor, the map draws one error.
  const Entries failed = without(goodPackage(), "textures/good/floor.tga");
  // --strict turns a warning into exit 1, and -q hides warnings and the summary. An error still
  // shows, and still exits 1, when quiet.
  const Case cases[] = {
      {"sound", goodPackage(), {}, 0, 0},
      {"warning", warned, {}, 0, 1},
      {"warning, strict", warned, {"--strict"}, 1, 1},
      {"warning, quiet", warned, {"-q"}, 0, 0},
      {"the game's own gap", stockGap, {}, 0, 1},
      {"error", failed, {}, 1, 1},
      {"error, quiet", failed, {"--quiet"}, 1, 1},
  };
  forEachCase(cases, [](const Case& test) {
    const Folder folder({{"good.pk3", test.package}});
    Lines arguments = test.options;
    arguments.insert(arguments.end(), {"--base", folder.base(), folder.packs()});
    const ProgramRun run = runCheck(arguments);
    CHECK(run.status == test.status);
    CHECK(run.err == "");
    Lines out = outputLines(run.out);
    const auto given = [&](const char* option) {
      return std::find(test.options.begin(), test.options.end(), option) != test.options.end();
    };
    // Unless quiet, the last line is the summary, which is dropped before the finding lines are
    // counted.
    if (!given("-q") && !given("--quiet")) {
      REQUIRE_FALSE(out.empty());
      CHECK_MESSAGE(out.back().starts_with("Checked 1 package, 1 map: "), run.out);
      out.pop_back();
    }
    CHECK(out.size() == test.findingLines);
    // Every finding line begins with the package's path.
    for (const std::string& line : out)
      CHECK_MESSAGE(line.starts_with(joinedPath(folder.packs(), "good.pk3") + ": "), line);
  });
}

TEST_CASE("usage errors exit with two") {
  struct Case {
    const char* name;
    Lines arguments;
    std::string complaint;
  };
  const Case cases[] = {
      {"no path", {}, "missing PATH"},
      {"unknown option", {"--colour", "x.pk3"}, "unrecognized option '--colour'"},
      {"base without value", {"x.pk3", "--base"}, "option '--base' requires an argument"},
  };
  // A usage error prints nothing on standard output, exits 2, and ends with the pointer to --help.
  forEachCase(cases, [](const Case& test) {
    const ProgramRun run = runCheck(test.arguments);
    CHECK(run.status == 2);
    CHECK(run.out == "");
    CHECK(run.err ==
          "cratewright-check: " + test.complaint + "\nTry 'cratewright-check --help' for more information.\n");
  });
}

TEST_CASE("an unreadable base fails the run") {
  const TemporaryFolder root;
  writeFile(root.filePath("good.pk3"), rawZip(goodPackage()));
  writeFile(root.filePath("pak0.pk3"), "not a zip");
  // A base that is no zip is not a finding: it ends the run with 1, empty output and the message
  // on standard error.
  const ProgramRun run = runCheck({"--base", root.filePath("pak0.pk3"), root.filePath("good.pk3")});
  CHECK(run.status == 1);
  CHECK(run.out == "");
  CHECK_MESSAGE(run.err.starts_with("cratewright-check: could not read the base \"" + root.filePath("pak0.pk3")),
                run.err);
}

TEST_CASE("JSON names each finding") {
  // Two findings: the absolute name is an error, and the missing levelshot is a warning.
  const Folder folder({{"good.pk3", without(with(goodPackage(), {"/abs", "x"}), "gfx/menus/levelshots/good.jpg")}});
  const ProgramRun run = runCheck({"--json", "--base", folder.base(), folder.packs()});
  CHECK(run.status == 1);
  const nlohmann::json document = nlohmann::json::parse(run.out);
  const auto keys = [](const nlohmann::json& object) {
    Lines names;
    for (const auto& item : object.items()) names.push_back(item.key());
    return names;
  };
  // nlohmann::json objects keep their keys sorted by default, so the expected lists are
  // alphabetical.
  CHECK(keys(document) == Lines{"errors", "findings", "maps", "packages", "warnings"});
  CHECK(document.at("packages") == 1);
  CHECK(document.at("maps") == 1);
  CHECK(document.at("errors") == 1);
  CHECK(document.at("warnings") == 1);
  const nlohmann::json& findings = document.at("findings");
  REQUIRE(findings.size() == 2);
  CHECK(keys(findings[0]) == Lines{"code", "entry", "message", "package", "severity"});
  CHECK(findings[0].at("severity") == "error");
  CHECK(findings[0].at("code") == "name-absolute");
  CHECK(findings[0].at("package") == joinedPath(folder.packs(), "good.pk3"));
  CHECK(findings[0].at("entry") == "/abs");
  CHECK(findings[1].at("severity") == "warning");
  CHECK(findings[1].at("code") == "map-no-levelshot");
  CHECK(findings[1].at("entry") == "maps/good.bsp");
  CHECK_FALSE(findings[1].at("message").get<std::string>().empty());

  // The null device as a package gives an unreadable finding with a null entry, since it concerns
  // no entry.
  const ProgramRun device = runCheck({"--json", nullDevice()});
  const nlohmann::json whole = nlohmann::json::parse(device.out).at("findings").at(0);
  CHECK(whole.at("code") == "unreadable");
  CHECK(whole.at("entry").is_null());
}

TEST_CASE("names print escaped, as one line each, and many findings of one kind are counted") {
  // The name holds terminal escape sequences, a newline and a copy of the summary. Printed
  // escaped, it stays on one line and cannot pass for the summary.
  const std::string forged = "a\x1b]0;x\x07\x1b[2J\nChecked 1 package, 1 map: 0 errors, 0 warnings.";
  Entries entries = with(goodPackage(), {forged, "x"});
  // 25 more names with a control byte, numbered 10 to 34 so that all have two digits and sort as
  // numbers do.
  for (int k = 10; k < 35; ++k) entries.push_back({"b\x01" + std::to_string(k), "x"});
  const Folder folder({{"good.pk3", entries}});
  const ProgramRun run = runCheck({"--base", folder.base(), folder.packs()});
  CHECK(run.status == 1);
  const std::string package = joinedPath(folder.packs(), "good.pk3") + ": ";
  std::string expected = package +
                         "a\\x1b]0;x\\x07\\x1b[2J\\nChecked 1 package, 1 map: 0 errors, 0 warnings.: error: the name "
                         "holds control characters\n";
  // The report shows kShownPerCode = 20 name-control lines, the forged name first and then 10 to
  // 28, and counts the other 6 of the 26.
  for (int k = 10; k < 29; ++k) {
    expected += package + "b\\x01" + std::to_string(k) + ": error: the name holds control characters\n";
  }
  expected += package + "\u2026 and 6 more name-control findings\n";
  expected += "Checked 1 package, 1 map: 26 errors, 0 warnings.\n";
  CHECK(run.out == expected);

  // JSON keeps every finding, and names of other bytes than UTF-8 apart from any UTF-8 name.
  const ProgramRun json = runCheck({"--json", "--base", folder.base(), folder.packs()});
  // JSON lists all 26 findings, with no limit per code.
  CHECK(nlohmann::json::parse(json.out).at("findings").size() == 26);
  // One name holds the byte 0xFF, which is not valid UTF-8, and a backslash; the other is that
  // name's escaped spelling as plain text. Both show the same entry text.
  const Folder bytes({{"good.pk3", with(with(goodPackage(), {"t/\xff\\.tga", "x"}), {"t/\\xff\\\\.tga", "y"})}});
  const nlohmann::json findings =
      nlohmann::json::parse(runCheck({"--json", "--base", bytes.base(), bytes.packs()}).out).at("findings");
  // The one's bytes escaped read as the other's text, and say so.
  std::set<std::pair<std::string, std::string>> named;
  // Pairs each entry's text with its escaped field as JSON, or with an empty string when the field
  // is absent.
  for (const auto& finding : findings) {
    named.emplace(finding.at("entry").get<std::string>(),
                  finding.contains("escaped") ? finding.at("escaped").dump() : "");
  }
  // The set keeps one pair per entry text and mark. The two names read the same, and only the one
  // of raw bytes carries escaped ["entry"].
  CHECK(named ==
        std::set<std::pair<std::string, std::string>>{{"t/\\xff\\\\.tga", ""}, {"t/\\xff\\\\.tga", R"(["entry"])"}});
}
