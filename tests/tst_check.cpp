// cratewright-check: each finding from a package made to show it, load order,
// packages Cratewright writes, the JSON document and the exit status.
#include <doctest/doctest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/PackageCheck.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileStarts.h"
#include "support/GameFiles.h"
#include "support/MemoryLimit.h"
#include "support/NullDevice.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/RawZip.h"
#include "support/RunProgram.h"
#include "support/TemporaryFolder.h"
#include "support/TextLineEnds.h"

namespace {

using Lines = std::vector<std::string>;
using Entries = std::vector<RawEntry>;
// Package file names (their load order) and what each holds.
using Packages = std::map<std::string, Entries>;

const std::string kJpeg = kJpegStart + std::string(60, 'j');

std::string arena(const std::string& map) {
  return "{\r\nmap \"" + map + "\"\r\nlongname \"A map\"\r\ntype \"dm\"\r\n}";
}

std::string shaderScript(const std::string& name) {
  return name + "\n{\n  {\n    map " + name + ".tga\n  }\n}\n";
}

// A sound package: a map drawing one custom and one stock texture, with its
// arena script, levelshot and texture.
Entries goodPackage(const std::string& map = "good") {
  return {{"maps/" + map + ".bsp", mapUsing({"textures/" + map + "/floor", "textures/base/wall"})},
          {"textures/" + map + "/floor.tga", "floor of " + map},
          {"scripts/" + map + ".arena", arena(map)},
          {"gfx/menus/levelshots/" + map + ".jpg", kJpeg}};
}

// The game's own archive.
Entries basePackage() {
  return {{"textures/base/wall.tga", "stock wall"},
          {"scripts/base.shader", shaderScript("textures/base/sky")},
          {"maps/q3dm1.bsp", mapUsing({"textures/base/wall"})},
          {"scripts/arenas.txt", arena("q3dm1")},
          {"gfx/menus/levelshots/q3dm1.jpg", kJpeg}};
}

Entries without(Entries entries, const std::string& name) {
  std::erase_if(entries, [&](const RawEntry& old) { return old.name == name; });
  return entries;
}

Entries with(Entries entries, const RawEntry& entry) {
  entries = without(std::move(entries), entry.name);
  entries.push_back(entry);
  return entries;
}

// The packages in a folder of their own, and the base in another.
struct Folder {
  explicit Folder(const Packages& packages) {
    makeFolders(packs());
    makeFolders(base());
    for (const auto& [name, entries] : packages) writeFile(packs() + "/" + name, rawZip(entries));
    writeFile(base() + "/pak0.pk3", rawZip(basePackage()));
  }
  std::string packs() const { return root.filePath("packs"); }
  std::string base() const { return root.filePath("base"); }
  CheckReport check(bool crc = false) const { return checkPackages({packagesAt(packs()), {base()}, crc}); }
  TemporaryFolder root;
};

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
  const std::size_t directoryField = archive.size() - 6;  // in the end record
  const std::uint64_t directory = littleAt(archive, directoryField, 4);
  const std::uint64_t hole = entry.claimedData - entry.bytes.size();
  setLittle(archive, directoryField, directory + hole, 4);
  writeFile(path, archive.substr(0, directory));
  resizeFile(path, directory + hole);
  appendToFile(path, archive.substr(directory));
}

// The checker as a script runs it, its output read as text.
ProgramRun runCheck(const Lines& arguments) {
  return withTextLineEnds(runProgram({.program = CHECK_PROGRAM, .arguments = arguments}));
}

}  // namespace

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
  const Entries good = goodPackage();
  const Entries other = goodPackage("other");
  const RawEntry odd("textures/good/floor.tga", "floor of good");
  const RawEntry goodArena("scripts/good.arena", arena("good"));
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
       {{"good.pk3", good}, {"other.pk3", with(other, {"textures/good/floor.tga", "changed"})}},
       "error same-file other.pk3: textures/good/floor.tga"},
      {"same file, same bytes",
       {{"good.pk3", good}, {"other.pk3", with(other, {"textures/good/floor.tga", "floor of good"})}},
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
    const std::string prefix = test.expected.substr(0, package) + folder.packs() + "/" + test.expected.substr(package);
    const bool named = std::any_of(found.begin(), found.end(), [&](const std::string& line) {
      return line.starts_with(prefix) && line.size() > prefix.size() + 2;  // with a reason
    });
    CHECK_MESSAGE(named, "expected " << prefix << ", found: " << shown(found));
  });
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
      {"zip64 end records", rawZip({{"readme.txt", "x"}}, true), "error zip64"},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    const std::string path = root.filePath("some.pk3");
    writeFile(path, test.bytes);
    const Lines found = lines(checkPackages({{path}, {}, false}));
    REQUIRE(found.size() == 1);
    CHECK_MESSAGE(found.front().starts_with(test.expected + " " + path + ": : "), found.front());
  });
}

// What the system refuses is not the archive's fault, and says the system's reason.
TEST_CASE("a file that cannot be read is not called no zip") {
  const TemporaryFolder root;
  const std::string path = root.filePath("gone.pk3");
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
      {"deflated", true, "names map \"x\", which no package here and no base holds"},
  };
  forEachCase(cases, [](const Case& test) {
    const std::string script = arena("x");
    RawEntry entry("scripts/x.arena", test.deflated ? rawDeflated(script) : script);
    if (test.deflated) {
      entry.method = 8;
      entry.inflated = script;
    }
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

TEST_CASE("the later package in name order wins") {
  Entries early = goodPackage();
  Entries late = goodPackage("late");
  // b.pk3 uses a texture only a.pk3 holds: found, not missing; both hold a
  // sky shader's image, b's wins.
  late = with(late, {"maps/late.bsp", mapUsing({"textures/good/floor"})});
  late = with(late, {"textures/sky.tga", "late sky"});
  early = with(early, {"textures/sky.tga", "early sky"});
  const Folder folder({{"b.pk3", late}, {"a.pk3", early}});
  CHECK(lines(folder.check()) ==
        Lines{"error same-file " + folder.packs() + "/b.pk3: textures/sky.tga: also in " + folder.packs() +
              "/a.pk3 (\"textures/sky.tga\"); the game uses this package's, "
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
  const auto glass = [](const std::string& image) {
    return "textures/common/glass\n{\n  {\n    map textures/common/" + image + ".tga\n  }\n}\n";
  };
  const Entries good = goodPackage();
  const Entries glassMap =
      with(goodPackage("m"), {"maps/m.bsp", mapUsing({"textures/m/floor", "textures/common/glass"})});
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
    writeTree(folder.base(), test.looseBase);
    Lines expected;
    for (std::string line : test.expected) {
      for (const auto& [mark, path] : {std::pair{"%P", folder.packs()}, std::pair{"%B", folder.base()}}) {
        for (std::size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, 2, path);
      }
      expected.push_back(line);
    }
    CHECK(lines(folder.check()) == expected);
  });
}

// The pack command checks what it wrote: nothing to say of a sound package,
// each finding after its "Result:" line otherwise.
TEST_CASE("a package Cratewright writes has no finding") {
  struct Case {
    const char* name;
    std::vector<std::string> shaders;
    std::string afterResult;
  };
  const Case cases[] = {
      {"sound", {"textures/dm1/floor", "textures/base/wall"}, ""},
      {"a texture found nowhere",
       {"textures/dm1/floor", "textures/dm1/gone"},
       "PK3/dm1.pk3: maps/dm1.bsp: error: uses textures/dm1/gone, which no package here and no base holds "
       "(dm1.bsp: shader 1 \"textures/dm1/gone\")"},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    writeTree(root.filePath("data"),
              {{"maps/dm1.bsp", mapUsing(test.shaders)}, {"textures/dm1/floor.tga", "floor"}, {"shot.jpg", kJpeg}});
    makeFolders(root.filePath("base"));
    writeFile(root.filePath("base/pak0.pk3"), rawZip(basePackage()));
    const ProgramRun packed = pack({"--assets", "--base", root.filePath("base"), root.filePath("data/maps/dm1.bsp"),
                                    root.filePath("data/shot.jpg")},
                                   root.path());
    REQUIRE_MESSAGE(packed.status == 0, packed.err);
    const Lines log = outputLines(packed.out);
    const auto result =
        std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("Result: "); });
    REQUIRE_MESSAGE(result != log.end(), packed.out);
    Lines expected;
    if (!test.afterResult.empty()) expected.push_back(root.path() + "/" + test.afterResult);
    expected.push_back("dm1.pk3 Done.");
    CHECK(Lines(result + 1, log.end()) == expected);

    const CheckReport report = checkPackages({{root.filePath("PK3/dm1.pk3")}, {root.filePath("base")}, true});
    CHECK(lines(report).size() == expected.size() - 1);
    CHECK(report.maps == 1u);
  });
}

TEST_CASE("exit status and output") {
  struct Case {
    const char* name;
    Entries package;
    Lines options;
    int status;
    std::size_t findingLines;
  };
  const Entries warned = without(goodPackage(), "gfx/menus/levelshots/good.jpg");
  // The base's own sky shader names an image the base lacks.
  const Entries stockGap = with(goodPackage(), {"maps/good.bsp", mapUsing({"textures/base/sky"})});
  const Entries failed = without(goodPackage(), "textures/good/floor.tga");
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
    if (!given("-q") && !given("--quiet")) {
      REQUIRE_FALSE(out.empty());
      CHECK_MESSAGE(out.back().starts_with("Checked 1 package, 1 map: "), run.out);
      out.pop_back();
    }
    CHECK(out.size() == test.findingLines);
    for (const std::string& line : out) CHECK_MESSAGE(line.starts_with(folder.packs() + "/good.pk3: "), line);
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
  const ProgramRun run = runCheck({"--base", root.filePath("pak0.pk3"), root.filePath("good.pk3")});
  CHECK(run.status == 1);
  CHECK(run.out == "");
  CHECK_MESSAGE(run.err.starts_with("cratewright-check: could not read the base \"" + root.filePath("pak0.pk3")),
                run.err);
}

TEST_CASE("JSON names each finding") {
  const Folder folder({{"good.pk3", without(with(goodPackage(), {"/abs", "x"}), "gfx/menus/levelshots/good.jpg")}});
  const ProgramRun run = runCheck({"--json", "--base", folder.base(), folder.packs()});
  CHECK(run.status == 1);
  const nlohmann::json document = nlohmann::json::parse(run.out);
  const auto keys = [](const nlohmann::json& object) {
    Lines names;
    for (const auto& item : object.items()) names.push_back(item.key());
    return names;
  };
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
  CHECK(findings[0].at("package") == folder.packs() + "/good.pk3");
  CHECK(findings[0].at("entry") == "/abs");
  CHECK(findings[1].at("severity") == "warning");
  CHECK(findings[1].at("code") == "map-no-levelshot");
  CHECK(findings[1].at("entry") == "maps/good.bsp");
  CHECK_FALSE(findings[1].at("message").get<std::string>().empty());

  const ProgramRun device = runCheck({"--json", nullDevice()});
  const nlohmann::json whole = nlohmann::json::parse(device.out).at("findings").at(0);
  CHECK(whole.at("code") == "unreadable");
  CHECK(whole.at("entry").is_null());
}
