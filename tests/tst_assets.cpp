// Finding the custom files a map needs: the rules, bad input, and
// cratewright-pack --assets end to end.
#include <doctest/doctest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"
#include "assets/PackageNote.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileNameRules.h"
#include "support/FileStarts.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/MemoryLimit.h"
#include "support/OddFiles.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/PackageEntries.h"
#include "support/SymbolicLink.h"
#include "support/TemporaryFolder.h"
#include "support/TextLineEnds.h"
#include "zip/XZip.h"

namespace {

using Lines = std::vector<std::string>;

// Where the game's own files of a case lie.
enum class Base { Archive, Folder, None };

// Writes the name, "{" on the next line, the body, then "}". The body carries no final newline, so
// one is added before the brace. For example, shaderBlock("x", "b") gives "x\n{\nb\n}\n", four
// lines, which is how expected messages count their line numbers.
std::string shaderBlock(const std::string& name, const std::string& body) {
  return name + "\n{\n" + body + "\n}\n";
}

// One four-line stage, "  {", the map line, rgbGen identity, then "  }", with no trailing newline.
// Callers that join two stages add one between them, as kWall does.
std::string stageMapping(const std::string& image) {
  return "  {\n    map " + image + "\n    rgbGen identity\n  }";
}

// A data folder with the map in maps/, and the game's files beside it.
class DataFolder {
 public:
  // The source files are written first and the map second, so a source entry named maps/mymap.bsp
  // would be replaced by the map.
  DataFolder(const std::string& map, const Files& source, const Files& base, Base kind) {
    writeTree(sourceFolder(), source);
    writeTree(sourceFolder(), {{"maps/mymap.bsp", map}});
    // A folder base is created even when base is empty, and it is the only kind handed to
    // discovery through bases.
    if (kind == Base::Folder) {
      makeFolders(baseFolder());
      writeTree(baseFolder(), base);
      bases = Lines{baseFolder()};
    }
    // For an archive the files are first written loose under root/unpacked, then added to
    // baseq3/pak0.pk3. bases stays unset, so discovery must find the archive by itself. Base::None
    // writes no pak0.pk3, which is what makes unfound names "may be stock".
    if (kind == Base::Archive) {
      // The game's archive, found by default directly in the data folder.
      writeTree(root.filePath("unpacked"), base);
      XZip zip;
      for (const auto& [name, bytes] : base) {
        // For "textures/base/floor.tga" the folder part passed on is "textures/base/". A name
        // without a slash gets an empty folder part.
        const std::size_t slash = name.rfind('/');
        zip.AddToArchive(root.filePath("unpacked/" + name), archivePath(), true,
                         slash == std::string::npos ? "" : name.substr(0, slash + 1), 1);
      }
      // Finish is called only when at least one file was added.
      if (!base.empty()) zip.Finish();
    }
  }

  // Passes no work name, so reasons and paths use the map's own name.
  Discovery discover() const {
    return discoverAssets({.map = mapPath(), .sourceFolder = sourceFolder(), .bases = bases, .workName = {}});
  }

  // Every path is derived from root on each call, so the constructor, discover and the tests all
  // agree on the layout: baseq3 as the data folder, game as a folder base, and the shot beside
  // them.
  std::string sourceFolder() const { return root.filePath("baseq3"); }
  std::string baseFolder() const { return root.filePath("game"); }
  std::string archivePath() const { return sourceFolder() + "/pak0.pk3"; }
  std::string mapPath() const { return sourceFolder() + "/maps/mymap.bsp"; }
  std::string shotPath() const { return root.filePath("shot.jpg"); }

  // A screenshot beside the data folder, for the pack command.
  void writeShot() const { writeFile(shotPath(), jpegPicture(16, 16)); }

  // Owns the whole tree. Everything the fixture writes, including outside files and links, lies
  // under it.
  TemporaryFolder root;
  // Set only for Base::Folder. Otherwise empty, leaving discovery to its default of looking in the
  // data folder.
  std::optional<Lines> bases;
};

// Package paths in the order discovery returns them, which the tables expect to be sorted.
Lines entryPaths(const Discovery& found) {
  Lines paths;
  for (const AssetEntry& entry : found.entries) paths.push_back(entry.archivePath);
  return paths;
}

// Turns the may-be-stock flag into a suffix, so the tables can list unresolved names as plain
// strings.
Lines unresolvedNames(const Discovery& found) {
  Lines names;
  for (const UnresolvedName& name : found.unresolved) {
    names.push_back(name.name + (name.mayBeStock ? " (may be stock)" : ""));
  }
  return names;
}

// The first list is taken by value and extended, so callers can pass a braced list of options and
// then append the operands.
Lines joined(Lines first, const Lines& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Exact membership of a whole line, used on program output split into lines.
bool holds(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Substring test, used to match the beginnings of report lines.
bool holds(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// Each expected piece matches its own line, and no line is left over.
void compareLines(const Lines& lines, const Lines& expectedPieces, const char* what) {
  // A count mismatch prints every actual line, so a failing row shows all that discovery reported.
  CHECK_MESSAGE(lines.size() == expectedPieces.size(), what << ": " << shown(lines));
  // Stops before the loop so it never indexes past the shorter list.
  if (lines.size() != expectedPieces.size()) return;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    CHECK_MESSAGE(holds(lines[index], expectedPieces[index]),
                  what << ": \"" << lines[index] << "\" lacks \"" << expectedPieces[index] << "\"");
  }
}

// One discovery row. entries and unresolved must match exactly and in order; warnings and errors
// are matched piece by piece through compareLines.
struct DiscoveryCase {
  const char* name;
  std::string map;
  Files source;
  Files base;
  Base baseKind;
  Lines entries;
  Lines unresolved;
  Lines warnings;
  Lines errors;
};

// The warnings, then the notes on the game's own gaps, as the front ends show them.
Lines warningsAndNotes(const Discovery& found) {
  // Warnings first and game-gap notes after, the order a row must list them in.
  Lines lines = found.warnings;
  for (const GameGap& gap : found.gameGaps) lines.push_back(gameGapNote(gap));
  return lines;
}

// Builds the tree for one row, runs discovery once and checks all four lists against it.
void checkDiscovery(const DiscoveryCase& test) {
  const DataFolder folder(test.map, test.source, test.base, test.baseKind);
  const Discovery found = folder.discover();
  compareLines(found.errors, test.errors, "errors");
  compareLines(warningsAndNotes(found), test.warnings, "warnings and notes");
  CHECK(entryPaths(found) == test.entries);
  CHECK(unresolvedNames(found) == test.unresolved);
  for (const AssetEntry& entry : found.entries) {
    // Joined with "/", so each entry must come from the data folder under the same relative path
    // it will have in the package.
    CHECK(entry.sourcePath == folder.sourceFolder() + "/" + entry.archivePath);
    // Every packed file must give at least one reason.
    CHECK_FALSE(entry.why.empty());
  }
}

const std::string kWall =
    shaderBlock("textures/mymap/wall", stageMapping("$lightmap") + "\n" + stageMapping("textures/mymap/wall_d.tga"));

std::string modelEntity(const std::string& model) {
  return "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"misc_model\"\n\"model\" \"" + model + "\"\n}\n";
}

// Files a map names that must stay out of the package, and links in its data folder.
struct LeftOutCase {
  const char* name;
  std::string entities;
  Files source;
  Files outside;                                           // files beside the data folder
  std::vector<std::pair<std::string, std::string>> links;  // in the data folder, to a path from the root
  Lines entries;
  // Expected skippedLine texts, in the order discovery reports them.
  Lines skipped;
};

void checkLeftOut(const LeftOutCase& test) {
  // The map names no shaders, so only the entity's model path is looked up, with no base.
  const DataFolder folder(mapUsing({}, test.entities), test.source, {}, Base::None);
  // Outside files go beside baseq3, not inside it, so a link can lead out of the data folder to
  // them.
  writeTree(folder.root.path(), test.outside);
  for (const auto& [at, target] : test.links) {
    const std::string link = folder.sourceFolder() + "/" + at;
    // The link's parent folders must exist before the link can be made; for "models" that parent
    // is the data folder itself.
    makeFolders(link.substr(0, link.rfind('/')));
    // The target is taken from root, so "private/id_rsa" leads out while
    // "baseq3/models/mymap/lamp.md3" stays inside.
    makeSymbolicLink(folder.root.filePath(target), link);
  }
  const Discovery found = folder.discover();
  CHECK(found.errors == Lines());
  CHECK(entryPaths(found) == test.entries);
  Lines skippedLines;
  for (const SkippedFile& file : found.skipped) {
    skippedLines.push_back(skippedLine(file));
    // Each left-out file must carry exactly one reason: the entity that named it.
    CHECK(file.why.size() == 1);  // the entity that named it
  }
  CHECK(skippedLines == test.skipped);
  // A left-out file is reported only as skipped, never also as unresolved.
  CHECK(unresolvedNames(found) == Lines());
}

}  // namespace

// The five header variants must all be read, and only each format's own nodraw bit may hide a
// shader.
TEST_CASE("map formats") {
  struct Case {
    const char* name;
    std::string map;
    std::string scripts;
  };
  MapContent ibsp;
  MapContent ibsp18;
  // An IBSP header with 18 lump entries is one layout the reader must accept.
  ibsp18.lumpEntries = 18;
  MapContent ibsp47;
  ibsp47.version = 47;
  MapContent rbsp = rbspContent();
  MapContent fbsp = rbspContent();
  fbsp.ident = "FBSP";
  // Three shaders and one fog. surfaceShaders {1, 0, 1, 0} uses only shaders 1 and 0, so "unused"
  // is never drawn and is not packed.
  const auto filled = [](MapContent content, std::int32_t nodraw, std::int32_t otherNodraw) {
    // The wall carries the other format's nodraw bit, which must not hide it.
    content.shaders = {
        {"textures/mymap/wall", otherNodraw}, {"textures/mymap/hidden", nodraw}, {"textures/mymap/unused", 0}};
    content.fogs = {"textures/mymap/fog"};
    content.surfaceShaders = {1, 0, 1, 0};
    return compiledMap(content);
  };
  // IBSP variants and FBSP pass 0x80 as the hiding bit and 0x00200000 as the other. RBSP swaps
  // them and expects its scripts under shaders/.
  const Case cases[] = {
      {"IBSP, 17 lumps", filled(ibsp, 0x80, 0x00200000), "scripts"},
      {"IBSP, 18 lumps", filled(ibsp18, 0x80, 0x00200000), "scripts"},
      {"IBSP version 47", filled(ibsp47, 0x80, 0x00200000), "scripts"},
      {"RBSP", filled(rbsp, 0x00200000, 0x80), "shaders"},
      {"FBSP", filled(fbsp, 0x80, 0x00200000), "scripts"},
  };
  forEachCase(cases, [](const Case& test) {
    const std::string other = test.scripts == "scripts" ? "shaders" : "scripts";
    // The decoy script sits in the folder this format does not read. If it were read, decoy.tga
    // would be packed and the REQUIRE would fail.
    Files source{
        {test.scripts + "/mymap.shader", kWall},
        {other + "/decoy.shader", shaderBlock("textures/mymap/wall", stageMapping("textures/mymap/decoy.tga"))}};
    // Every image exists, so only the rules decide: wall_d through the script, fog through the fog
    // lump, hidden dropped by its bit, and unused and decoy never reached.
    for (const char* image : {"wall_d", "decoy", "hidden", "unused", "fog"}) {
      source[std::string("textures/mymap/") + image + ".tga"] = image;
    }
    const DataFolder folder(test.map, source, {}, Base::None);
    const Discovery found = folder.discover();
    CHECK(found.errors == Lines());
    // REQUIRE ends the case before entries.back() is read from a list of the wrong shape.
    REQUIRE(entryPaths(found) ==
            Lines{test.scripts + "/mymap.shader", "textures/mymap/fog.tga", "textures/mymap/wall_d.tga"});
    // Each file says why it is packed, from the map's record down.
    CHECK(whyLines(found.entries.back()) ==
          Lines{"textures/mymap/wall_d.tga", "    mymap.bsp: shader 0 \"textures/mymap/wall\"",
                "    " + test.scripts + "/mymap.shader line 1: shader \"textures/mymap/wall\"",
                "    " + test.scripts + "/mymap.shader line 8: map textures/mymap/wall_d.tga"});
  });
}

TEST_CASE("shader rules") {
  std::string twenty;
  Files twentyImages;
  // Twenty shaders in one script, each mapping an image of its own name. Only the two the map uses
  // are packed, with the script.
  for (int shader = 0; shader < 20; ++shader) {
    const std::string name = "textures/mymap/s" + std::to_string(shader);
    twenty += shaderBlock(name, stageMapping(name + ".tga"));
    twentyImages[name + ".tga"] = name;
  }
  twentyImages["scripts/mymap.shader"] = twenty;

  // The bare env/sky.tga exists but is not packed. Only the six sides of the box named by the
  // third skyParms word are expected.
  Files sky{{"scripts/sky.shader", shaderBlock("textures/mymap/sky", "  skyParms - 512 env/sky\n  surfaceparm sky")},
            {"env/sky.tga", "not a side"}};
  for (const char* side : {"rt", "bk", "lf", "ft", "up", "dn"}) sky[std::string("env/sky_") + side + ".tga"] = side;

  Files frames{{"scripts/anim.shader", shaderBlock("textures/mymap/anim",
                                                   "  {\n    animMap 5 textures/mymap/f1.tga textures/mymap/f2.tga "
                                                   "textures/mymap/f3.tga textures/mymap/f4.tga textures/mymap/f5.tga "
                                                   "textures/mymap/f6.tga textures/mymap/f7.tga textures/mymap/f8.tga "
                                                   "textures/mymap/f9.tga\n  }")}};
  Lines eightFrames{"scripts/anim.shader"};
  for (int frame = 1; frame <= 9; ++frame) {
    const std::string image = "textures/mymap/f" + std::to_string(frame) + ".tga";
    frames[image] = image;
    // eightFrames holds the script then f1 to f8, already in sorted order.
    if (frame <= 8) eightFrames.push_back(image);
  }

  const std::string stockMetal = shaderBlock("textures/base/metal", stageMapping("textures/base/metal_d.tga"));
  const std::string stockFlame = shaderBlock("textures/sfx/flame", stageMapping("textures/sfx/flame1.tga"));
  // Maps made with textures loose in the data folder.
  const Files flameSky{
      {"scripts/sfx.shader", stockFlame + shaderBlock("textures/skies/night", "  skyParms env/night 512 -")}};
  // Five night sides with no dn, plus a loose flame1.tga. These are packed though their shaders
  // are the game's, and dn becomes a game-gap note.
  Files looseImages{{"textures/sfx/flame1.tga", "loose"}};
  for (const char* side : {"rt", "bk", "lf", "ft", "up"}) looseImages[std::string("env/night_") + side + ".jpg"] = side;

  const DiscoveryCase cases[] = {
      {"a shader defined in two source files",
       mapUsing({"textures/mymap/glow"}),
       {{"scripts/a.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/glow_a.tga"))},
        {"scripts/b.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/glow_b.tga"))},
        {"textures/mymap/glow_a.tga", "a"},
        {"textures/mymap/glow_b.tga", "b"}},
       {},
       Base::None,
       {"scripts/b.shader", "textures/mymap/glow_b.tga"},
       {},
       {"scripts/a.shader line 1 defines shader \"textures/mymap/glow\", which the game takes from scripts/b.shader "
        "line 1: this definition is dead weight"},
       {}},
      {"twenty shaders in a file, two used",
       mapUsing({"textures/mymap/s3", "textures/mymap/s17"}),
       twentyImages,
       {},
       Base::None,
       {"scripts/mymap.shader", "textures/mymap/s17.tga", "textures/mymap/s3.tga"},
       {},
       {},
       {}},
      {"an image reached only through a stage",
       mapUsing({"textures/mymap/lava"}),
       {{"scripts/mymap.shader", shaderBlock("textures/mymap/lava", stageMapping("textures/mymap/flow.jpg"))},
        {"textures/mymap/flow.jpg", "flow"},
        {"textures/mymap/lava.tga", "not used: the script defines the shader"}},
       {},
       Base::None,
       {"scripts/mymap.shader", "textures/mymap/flow.jpg"},
       {},
       {},
       {}},
      {"a stage names .tga, the folder holds .jpg",
       mapUsing({"textures/mymap/lava"}),
       {{"scripts/mymap.shader", shaderBlock("textures/mymap/lava", stageMapping("textures/mymap/flow.tga"))},
        {"textures/mymap/flow.jpg", "flow"}},
       {},
       Base::None,
       {"scripts/mymap.shader", "textures/mymap/flow.jpg"},
       {},
       {},
       {}},
      {"a shaderless texture as .tga and .jpg",
       mapUsing({"textures/mymap/floor"}),
       {{"textures/mymap/floor.tga", "tga"}, {"textures/mymap/floor.jpg", "jpg"}},
       {},
       Base::None,
       {"textures/mymap/floor.tga"},
       {},
       {},
       {}},
      {"a reference written as Textures\\X\\Y",
       mapUsing({"Textures\\MyMap\\Wall"}),
       {{"textures/mymap/WALL.Tga", "wall"}},
       {},
       Base::None,
       {"textures/mymap/WALL.Tga"},
       {},
       {},
       {}},
      {"skyParms - 512 env/sky",
       mapUsing({"textures/mymap/sky"}),
       sky,
       {},
       Base::None,
       {"env/sky_bk.tga", "env/sky_dn.tga", "env/sky_ft.tga", "env/sky_lf.tga", "env/sky_rt.tga", "env/sky_up.tga",
        "scripts/sky.shader"},
       {},
       {},
       {}},
      {"animMap with nine frames",
       mapUsing({"textures/mymap/anim"}),
       frames,
       {},
       Base::None,
       eightFrames,
       {},
       {"scripts/anim.shader line 4: animMap of shader \"textures/mymap/anim\" has 9 frames; the game loads only the "
        "first 8"},
       {}},
      {"$lightmap and built-in images",
       mapUsing({"textures/mymap/lit"}),
       {{"scripts/lit.shader",
         shaderBlock("textures/mymap/lit", stageMapping("$lightmap") + stageMapping("$whiteimage") +
                                               "\n  {\n    clampmap *white\n  }\n" +
                                               stageMapping("textures/mymap/lit.tga"))},
        {"textures/mymap/lit.tga", "lit"}},
       {},
       Base::Folder,
       {"scripts/lit.shader", "textures/mymap/lit.tga"},
       {},
       {},
       {}},
      {"videoMap without a folder",
       mapUsing({"textures/mymap/screen"}),
       {{"scripts/tv.shader", shaderBlock("textures/mymap/screen", "  {\n    videoMap intro.roq\n  }")},
        {"video/intro.roq", "roq"}},
       {},
       Base::None,
       {"scripts/tv.shader", "video/intro.roq"},
       {},
       {},
       {}},
      {"a custom file that redefines a stock shader",
       mapUsing({"textures/mymap/wall", "textures/base/metal"}),
       {{"scripts/mymap.shader", kWall + shaderBlock("textures/base/metal", stageMapping("textures/mymap/shiny.tga"))},
        {"textures/mymap/wall_d.tga", "wall"},
        {"textures/mymap/shiny.tga", "used: mymap.shader is read before base.shader"}},
       {{"scripts/base.shader", stockMetal}, {"textures/base/metal_d.tga", "stock"}},
       Base::Archive,
       {"scripts/mymap.shader", "textures/mymap/shiny.tga", "textures/mymap/wall_d.tga"},
       {},
       {"scripts/mymap.shader line 12 redefines the game's shader \"textures/base/metal\""},
       {}},
      {"stock shaders without an image of their name",
       mapUsing({"textures/sfx/flame"}),
       {},
       {{"scripts/sfx.shader", stockFlame}, {"textures/sfx/flame1.tga", "stock"}},
       Base::Archive,
       {},
       {},
       {},
       {}},
      {"a stock shader whose images only the data folder holds",
       mapUsing({"textures/sfx/flame", "textures/skies/night"}),
       looseImages,
       flameSky,
       Base::Archive,
       {"env/night_bk.jpg", "env/night_ft.jpg", "env/night_lf.jpg", "env/night_rt.jpg", "env/night_up.jpg",
        "textures/sfx/flame1.tga"},
       {},
       {"Note: the game's own shader \"textures/skies/night\" names env/night_dn, which the game lacks too; the map "
        "shows what the game's own maps show."},
       {}},
  };
  forEachCase(cases, checkDiscovery);
}

// Files named by entity keys: music words, speaker noises, model and model2 paths, remapshader
// pairs and target_remap names.
TEST_CASE("entity rules") {
  // "intro" resolves to intro.wav and loop.ogg is kept as written. The remap packs new.tga and not
  // old.tga, "*falling1.wav" is found as the base's sound/player/falling1.wav, and "*1" is
  // expected nowhere.
  const std::string entities =
      "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/mymap/intro music/mymap/loop.ogg\"\n"
      "\"remapshader1\" \"textures/mymap/old;textures/mymap/new\"\n}\n"
      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/hum\"\n}\n"
      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"*falling1.wav\"\n}\n"
      "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n"
      "{\n\"classname\" \"func_door\"\n\"model\" \"*1\"\n\"model2\" \"models/mapobjects/stock.md3\"\n}\n"
      "{\n\"classname\" \"target_remap\"\n\"targetShaderNewName\" \"textures/mymap/alt\"\n}\n";
  std::string broken = md3Model({{"bulb", {"models/mymap/bulb.tga"}}});
  // The error's offset 1048684 is 108 more than the 1048576 written here.
  setInt32(broken, 108 + 92, 1 << 20);  // the surface's shaders lie far past the end
  // The 15 characters of "textures/mymap/" plus 49 x's give 64, the length rejected below.
  const std::string longName = "textures/mymap/" + std::string(49, 'x');

  // The base covers stock.md3, falling1.wav and wind1.wav, so none is packed or unresolved, and
  // maps/mymap.aas is packed unnamed. With leading separators stripped, gone.md3 is unresolved
  // without "(may be stock)", since a base exists. Here the model error is matched from its quoted
  // path on, and the entries list shows the broken model is still packed.
  const DiscoveryCase cases[] = {
      {"sounds, music, models, remaps and bot navigation",
       mapUsing({}, entities),
       {{"music/mymap/intro.wav", "intro"},
        {"music/mymap/loop.ogg", "loop"},
        {"sound/mymap/hum.wav", "hum"},
        {"textures/mymap/new.tga", "new"},
        {"textures/mymap/old.tga", "not used: remapped away"},
        {"textures/mymap/alt.jpg", "alt"},
        {"models/mymap/lamp.md3", md3Model({{"bulb", {"models/mymap/bulb.tga"}}, {"skinned", {""}}})},
        {"models/mymap/bulb.tga", "bulb"},
        {"maps/mymap.aas", "bots"}},
       {{"models/mapobjects/stock.md3", "stock"}, {"sound/player/falling1.wav", "stock"}},
       Base::Archive,
       {"maps/mymap.aas", "models/mymap/bulb.tga", "models/mymap/lamp.md3", "music/mymap/intro.wav",
        "music/mymap/loop.ogg", "sound/mymap/hum.wav", "textures/mymap/alt.jpg", "textures/mymap/new.tga"},
       {},
       {},
       {}},
      // Real maps write paths with a leading separator; the game drops it.
      {"paths with a leading separator",
       mapUsing({"textures/mymap/glass"},
                "{\n\"classname\" \"worldspawn\"\n}\n"
                "{\n\"classname\" \"target_speaker\"\n\"noise\" \"/sound/world/wind1.wav\"\n}\n"
                "{\n\"classname\" \"target_speaker\"\n\"noise\" \"\\sound\\mymap\\hum.wav\"\n}\n"
                "{\n\"classname\" \"misc_model\"\n\"model\" \"//models/mymap/gone.md3\"\n}\n"),
       {{"scripts/glass.shader", shaderBlock("textures/mymap/glass", stageMapping("/textures/mymap/glass_d.tga"))},
        {"textures/mymap/glass_d.tga", "glass"},
        {"sound/mymap/hum.wav", "hum"}},
       {{"sound/world/wind1.wav", "stock"}},
       Base::Archive,
       {"scripts/glass.shader", "sound/mymap/hum.wav", "textures/mymap/glass_d.tga"},
       {"models/mymap/gone.md3"},
       {},
       {}},
      {"a model that lies about its offsets",
       mapUsing({}, "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n"),
       {{"models/mymap/lamp.md3", broken}},
       {},
       Base::None,
       {"models/mymap/lamp.md3"},
       {},
       {},
       {"models/mymap/lamp.md3\": surface 0's shaders (68 bytes at offset 1048684) lies outside the file of 284 "
        "bytes"}},
      {"a name of 64 characters",
       mapUsing({"textures/mymap/long"}),
       {{"scripts/long.shader", shaderBlock("textures/mymap/long", stageMapping(longName))}},
       {},
       Base::None,
       {"scripts/long.shader"},
       {},
       {},
       {"\"" + longName + "\" has 64 characters or more"}},
  };
  forEachCase(cases, checkDiscovery);
}

// Shadowing a game file is an error and the file stays out. An archive already holding this map
// draws only a warning and is not treated as the game's files.
TEST_CASE("conflicts") {
  // grate.tga hides grate.jpg across extensions. The refused common.shader is not packed, yet
  // wall_d.tga still is, so its shaders are still followed.
  const DiscoveryCase cases[] = {
      {"a source file of a base file's name",
       mapUsing({"textures/base/floor"}),
       {{"textures/base/floor.tga", "edited"}},
       {{"textures/base/floor.tga", "stock"}},
       Base::Archive,
       {},
       {},
       {},
       {"textures/base/floor.tga would replace the game's own file of that name ("}},
      {"a source image hiding a stock one of another extension",
       mapUsing({"textures/base/grate"}),
       {{"textures/base/grate.tga", "edited"}},
       {{"textures/base/grate.jpg", "stock"}},
       Base::Folder,
       {},
       {},
       {},
       {"textures/base/grate.tga would replace the game's own textures/base/grate.jpg ("}},
      {"a custom script of a stock script's name",
       mapUsing({"textures/mymap/wall"}),
       {{"scripts/common.shader", kWall}, {"textures/mymap/wall_d.tga", "wall"}},
       {{"scripts/common.shader", shaderBlock("textures/common/clip", "  surfaceparm nodraw")}},
       Base::Archive,
       {"textures/mymap/wall_d.tga"},
       {},
       {},
       {"scripts/common.shader would replace the game's own file of that name ("}},
      {"an earlier package of this map is no base",
       mapUsing({"textures/mymap/wall"}),
       {{"scripts/mymap.shader", kWall}, {"textures/mymap/wall_d.tga", "wall"}},
       {{"maps/mymap.bsp", "old"}, {"textures/mymap/wall_d.tga", "old"}},
       Base::Archive,
       {"scripts/mymap.shader", "textures/mymap/wall_d.tga"},
       {},
       {"pak0.pk3 holds maps/mymap.bsp: its files are this map's, not the game's own"},
       {}},
  };
  forEachCase(cases, checkDiscovery);
}

// The game's own data, its shader order and its sound names, each row one rule.
TEST_CASE("the game's own rules") {
  // skyParms names env/dusk, and no row holds any of its sides.
  const std::string dusk = shaderBlock("textures/skies/dusk", "  skyParms env/dusk 512 -\n  surfaceparm sky");
  // The same glow shader points at a different image per call, so the packed image shows which
  // definition won.
  const auto glow = [](const std::string& image) {
    return shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/" + image + ".tga"));
  };
  // The first sound fills worldspawn's music key and each later one gets a target_speaker, so the
  // list must not be empty.
  const auto speakers = [](const Lines& sounds) {
    std::string entities = "{\n\"classname\" \"worldspawn\"\n\"music\" \"" + sounds.front() + "\"\n}\n";
    for (std::size_t index = 1; index < sounds.size(); ++index) {
      entities += "{\n\"classname\" \"target_speaker\"\n\"noise\" \"" + sounds[index] + "\"\n}\n";
    }
    return entities;
  };
  const std::string duskNote =
      "Note: the game's own shader \"textures/skies/dusk\" names env/dusk_rt, env/dusk_bk, env/dusk_lf, env/dusk_ft, "
      "env/dusk_up and env/dusk_dn, which the game lacks too; the map shows what the game's own maps show.";
  // Sorted sides, as the unresolved list returns them when a data-folder shader names the same
  // box.
  Lines duskBox;
  for (const char* side : {"bk", "dn", "ft", "lf", "rt", "up"}) duskBox.push_back(std::string("env/dusk_") + side);

  // Script name order across both folders picks the definition: zz.shader in the game wins and
  // nothing is packed, while the data folder's mymap.shader beats aa.shader and is packed.
  // A.shader loses glow but is packed for wall. Upper-cased, '_' (0x5F) follows 'B' (0x42), so
  // mymap_b wins. Sounds: track.wav is found as .ogg, hum gets .ogg, and both.wav keeps its own
  // extension first.
  const DiscoveryCase cases[] = {
      {"a game sky whose box is nowhere",
       mapUsing({"textures/skies/dusk"}),
       {},
       {{"scripts/sky.shader", dusk}},
       Base::Archive,
       {},
       {},
       {duskNote},
       {}},
      {"the same box named by a data-folder shader too",
       mapUsing({"textures/skies/dusk", "textures/mymap/sky"}),
       {{"scripts/mymap.shader", shaderBlock("textures/mymap/sky", "  skyParms env/dusk 512 -")}},
       {{"scripts/sky.shader", dusk}},
       Base::Archive,
       {"scripts/mymap.shader"},
       duskBox,
       {},
       {}},
      {"a game script whose name sorts last wins",
       mapUsing({"textures/mymap/glow"}),
       {{"scripts/mymap.shader", glow("data")}, {"textures/mymap/data.tga", "not used"}},
       {{"scripts/zz.shader", glow("game")}, {"textures/mymap/game.tga", "stock"}},
       Base::Folder,
       {},
       {},
       {"scripts/mymap.shader line 1 defines shader \"textures/mymap/glow\", which the game takes from its own "
        "scripts/zz.shader line 1 ("},
       {}},
      {"a data-folder script whose name sorts last wins",
       mapUsing({"textures/mymap/glow"}),
       {{"scripts/mymap.shader", glow("data")}, {"textures/mymap/data.tga", "used"}},
       {{"scripts/aa.shader", glow("game")}, {"textures/mymap/game.tga", "stock"}},
       Base::Archive,
       {"scripts/mymap.shader", "textures/mymap/data.tga"},
       {},
       {"scripts/mymap.shader line 1 redefines the game's shader \"textures/mymap/glow\" ("},
       {}},
      {"a script passed over is packed for the shaders it wins",
       mapUsing({"textures/mymap/glow", "textures/mymap/wall"}),
       {{"scripts/b.shader", glow("b")},
        {"scripts/A.shader", glow("a") + kWall},
        {"textures/mymap/a.tga", "not used"},
        {"textures/mymap/b.tga", "used"},
        {"textures/mymap/wall_d.tga", "used"}},
       {},
       Base::None,
       {"scripts/A.shader", "scripts/b.shader", "textures/mymap/b.tga", "textures/mymap/wall_d.tga"},
       {},
       {"scripts/A.shader line 1 defines shader \"textures/mymap/glow\", which the game takes from scripts/b.shader "
        "line 1: this definition is dead weight"},
       {}},
      // Compared as capitals, "_" sorts after the letters.
      {"names sorted as the game compares them",
       mapUsing({"textures/mymap/glow"}),
       {{"scripts/mymap_b.shader", glow("underscore")},
        {"scripts/mymapb.shader", glow("letter")},
        {"textures/mymap/underscore.tga", "used"}},
       {},
       Base::None,
       {"scripts/mymap_b.shader", "textures/mymap/underscore.tga"},
       {},
       {"scripts/mymapb.shader line 1 defines shader \"textures/mymap/glow\", which the game takes from "
        "scripts/mymap_b.shader line 1"},
       {}},
      {"sounds under the extensions the game tries",
       mapUsing({}, speakers({"music/mymap/track.wav", "sound/mymap/hum", "sound/mymap/both.wav", "sound/world/wind",
                              "sound/mymap/gone.ogg"})),
       {{"music/mymap/track.ogg", "track"},
        {"sound/mymap/hum.ogg", "hum"},
        {"sound/mymap/both.wav", "wav"},
        {"sound/mymap/both.ogg", "not used: the name's own extension comes first"}},
       {{"sound/world/wind.mp3", "stock"}},
       Base::Archive,
       {"music/mymap/track.ogg", "sound/mymap/both.wav", "sound/mymap/hum.ogg"},
       {"sound/mymap/gone.ogg"},
       {},
       {}},
      {"a sound that would hide the game's under another extension",
       mapUsing({}, speakers({"sound/world/wind"})),
       {{"sound/world/wind.wav", "edited"}},
       {{"sound/world/wind.ogg", "stock"}},
       Base::Archive,
       {},
       {},
       {},
       {"sound/world/wind.wav would replace the game's own sound/world/wind.ogg ("}},
  };
  forEachCase(cases, checkDiscovery);
}

// Runs only where Rock.tga and rock.tga can coexist. Both match the rock texture, so an error is
// expected and nothing packed.
TEST_CASE("two source files differing only in case" * doctest::skip(!fileNamesDifferInCase())) {
  checkDiscovery({"",
                  mapUsing({"textures/mymap/rock"}),
                  {{"textures/mymap/Rock.tga", "1"}, {"textures/mymap/rock.tga", "2"}},
                  {},
                  Base::None,
                  {},
                  {},
                  {},
                  {"differ only in case; the game would load either (mymap.bsp: shader 0 \"textures/mymap/rock\")"}});
}

// With a base, stone is found as stone.jpg and the rest is plainly missing. Without one, every
// unfound name, stone included, is "(may be stock)". Names come back sorted.
TEST_CASE("unresolved names") {
  const std::string map = mapUsing({"textures/mymap/gone", "textures/base/stone"},
                                   "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/gone\"\n}\n");
  const DiscoveryCase cases[] = {
      {"with a base, what neither holds is missing",
       map,
       {},
       {{"textures/base/stone.jpg", "stock"}},
       Base::Archive,
       {},
       {"sound/mymap/gone", "textures/mymap/gone"},
       {},
       {}},
      {"without a base, it may be stock",
       map,
       {},
       {},
       Base::None,
       {},
       {"sound/mymap/gone (may be stock)", "textures/base/stone (may be stock)", "textures/mymap/gone (may be stock)"},
       {},
       {}},
  };
  forEachCase(cases, checkDiscovery);
}

TEST_CASE("nothing private, unloadable or unwanted is packed") {
  // The shared tail of the reason for names with a part starting with "."; ".ssh/id_rsa" and
  // "models/.env" both trigger it, whichever part holds the dot.
  const std::string hidden = ": it is hidden (a part of its name starts with \".\")";
  // Each row names one file through a misc_model and expects it skipped with one reason and
  // nothing packed. The non-ASCII name is shown with its bytes escaped as \xC3\xA9, so the report
  // line itself stays printable.
  const LeftOutCase cases[] = {
      {"a hidden file named by an entity key",
       modelEntity(".ssh/id_rsa"),
       {{".ssh/id_rsa", "key"}},
       {},
       {},
       {},
       {"Left out: .ssh/id_rsa" + hidden}},
      {"a hidden file in a game folder",
       modelEntity("models/.env"),
       {{"models/.env", "secret"}},
       {},
       {},
       {},
       {"Left out: models/.env" + hidden}},
      {"a name past ASCII",
       modelEntity("models/caf\xc3\xa9.md3"),
       {{"models/caf\xc3\xa9.md3", "cafe"}},
       {},
       {},
       {},
       {"Left out: models/caf\\xC3\\xA9.md3: its name is not printable ASCII, which the game cannot load by name"}},
      {"game code",
       modelEntity("vm/qagame.qvm"),
       {{"vm/qagame.qvm", "code"}},
       {},
       {},
       {},
       {"Left out: vm/qagame.qvm: it is program code, which a map package must never carry: it runs on every "
        "player's machine"}},
      {"a configuration",
       modelEntity("autoexec.cfg"),
       {{"autoexec.cfg", "bind x quit"}},
       {},
       {},
       {},
       {"Left out: autoexec.cfg: it is a game configuration, which a map package must never carry: it changes every "
        "player's game"}},
      {"an editor's picture",
       modelEntity("models/mymap/skin.psd"),
       {{"models/mymap/skin.psd", "layers"}},
       {},
       {},
       {},
       {"Left out: models/mymap/skin.psd: it is another program's file, which the game never reads and every player "
        "downloads"}},
  };
  forEachCase(cases, checkLeftOut);
}

// Runs only where a file name can hold a backslash. The name is refused, because the game would
// read each backslash as a folder separator and climb out through "..".
TEST_CASE("a file whose name holds a backslash is not packed" * doctest::skip(!fileNamesHoldBackslashes())) {
  checkLeftOut({"",
                modelEntity("a\\..\\..\\evil.md3"),
                {{"a\\..\\..\\evil.md3", "evil"}},
                {},
                {},
                {},
                {"Left out: a\\..\\..\\evil.md3: its name holds \"\\\", which the game reads as a folder separator"}});
}

// Runs only where symbolic links can be made. A link to a file outside, or a folder link leading
// outside, is left out. A link that stays inside is packed under the link's own name.
TEST_CASE("nothing reached through a link out of the data folder is packed" * doctest::skip(!canMakeSymbolicLinks())) {
  const std::string outLink = ": it is reached through a symbolic link that leads out of the data folder";
  const LeftOutCase cases[] = {
      {"a file linked out of the folder",
       modelEntity("models/mymap/lamp.md3"),
       {},
       {{"private/id_rsa", "key"}},
       {{"models/mymap/lamp.md3", "private/id_rsa"}},
       {},
       {"Left out: models/mymap/lamp.md3" + outLink}},
      {"a folder linked out of the folder",
       modelEntity("models/key"),
       {},
       {{"private/key", "key"}},
       {{"models", "private"}},
       {},
       {"Left out: models/key" + outLink}},
      {"a link that stays inside",
       modelEntity("models/mymap/alias.md3"),
       {{"models/mymap/lamp.md3", md3Model({})}},
       {},
       {{"models/mymap/alias.md3", "baseq3/models/mymap/lamp.md3"}},
       {"models/mymap/alias.md3"},
       {}},
  };
  forEachCase(cases, checkLeftOut);
}

TEST_CASE("huge inputs cost what they hold") {
  // One entity value of 100,000 words, and another of a megabyte: the game
  // plays two music tracks, and reason lines quote values briefly.
  std::string music;
  // 100,000 track names make a music value of about a megabyte, but only t0 and t1 are expected as
  // unresolved.
  for (int word = 0; word < 100000; ++word) music += "music/mymap/t" + std::to_string(word) + " ";
  // The second entity's classname is 1 MiB of 'c'; its noise key still yields the unresolved
  // "sound/a".
  const std::string entities = "{\n\"classname\" \"worldspawn\"\n\"music\" \"" + music + "\"\n}\n" +
                               "{\n\"classname\" \"" + std::string(1 << 20, 'c') + "\"\n\"noise\" \"sound/a\"\n}\n";
  // A base script that expands to far more than any real one is not read.
  const std::string hugeScript =
      shaderBlock("textures/base/x", stageMapping("textures/base/x.tga")) + std::string(17 << 20, ' ');
  const DataFolder folder(mapUsing({}, entities), {}, {{"scripts/huge.shader", hugeScript}}, Base::Archive);
  const Discovery found = folder.discover();
  CHECK(found.errors == Lines());
  // Sorted, with no "(may be stock)" because the archive is a base.
  CHECK(unresolvedNames(found) == Lines{"music/mymap/t0", "music/mymap/t1", "sound/a"});
  // Each report line must stay under 200 characters despite the huge values it quotes.
  for (const UnresolvedName& name : found.unresolved) CHECK_MESSAGE(unresolvedLine(name).size() < 200, name.name);
  // A base script over the size limit is a warning naming its path inside the archive, whereas the
  // same size in the data folder is an error, as the last test shows.
  CHECK(found.warnings == Lines{folder.archivePath() + "/scripts/huge.shader is " + std::to_string(hugeScript.size()) +
                                " bytes, far more than any shader script, so it is not read"});
}

// A map whose entity lump claims a gigabyte is read only up to its text's
// end, in pieces: the build needs no more memory than a small map's.
TEST_CASE("a lump that claims a gigabyte is not held" * doctest::skip(!canLimitMemory())) {
  // The header is 4 bytes of ident, 4 of version and 17 lumps of 8 bytes, 144 in all. Every lump
  // starts at 144, and lump 0 claims 2^30 bytes.
  constexpr std::int32_t kLump = std::int32_t{1} << 30;
  std::string header = "IBSP";
  appendInt32(header, 46);
  for (int lump = 0; lump < 17; ++lump) {
    appendInt32(header, 144);
    appendInt32(header, lump == 0 ? kLump : 0);
  }
  const DataFolder folder(header, {}, {}, Base::None);
  // The file is grown to 144 + 2^30 bytes, so the claim is consistent with the file's size and the
  // case cannot fail as a truncated map.
  resizeFile(folder.mapPath(), 144 + kLump);
  folder.writeShot();
  // The dry run has a 256 MiB memory limit, a quarter of the claimed lump, so it succeeds only if
  // the entity text is not held whole.
  const ProgramRun run = withTextLineEnds(runProgram(withMemoryLimit(
      {.program = PACK_PROGRAM,
       .arguments = {"-C", folder.root.filePath("app"), "--assets", "--dry-run", folder.mapPath(), folder.shotPath()}},
      std::uint64_t{256} << 20)));
  CHECK_MESSAGE(run.status == 0, run.err);
  // Nothing on stderr: the empty entity text must not be reported as an error either.
  CHECK(run.err == "");
}

TEST_CASE("unresolved lines name their reason") {
  // Fields: the name, the may-be-stock flag, and the reasons, each a file, a number and a text.
  // The number 0 does not appear in the line.
  const UnresolvedName name{"textures/mymap/gone", false, {{"mymap.bsp", 0, "shader 3 \"textures/mymap/gone\""}}};
  // The flag chooses the prefix, and the reason follows in parentheses.
  CHECK(unresolvedLine(name) == "Missing: textures/mymap/gone (mymap.bsp: shader 3 \"textures/mymap/gone\")");
  CHECK(unresolvedLine({name.name, true, name.why}) ==
        "Not found (may be stock): textures/mymap/gone (mymap.bsp: shader 3 \"textures/mymap/gone\")");
}

TEST_CASE("bad maps") {
  struct Case {
    const char* name;
    std::string map;
    std::string action;
    std::string reason;
  };
  // One shader used by two surfaces: the smallest valid map each row then damages.
  MapContent content;
  content.shaders = {{"textures/mymap/wall", 0}};
  content.surfaceShaders = {0, 0};
  const std::string good = compiledMap(content);
  // Copies the good map and overwrites one 32-bit field at offset.
  const auto changed = [&](std::size_t offset, std::int32_t value) {
    std::string bytes = good;
    setInt32(bytes, offset, value);
    return bytes;
  };
  const auto number = [](std::size_t value) { return std::to_string(value); };
  const std::string map = "could not read the map";
  // 104-byte surfaces in an RBSP map: three of them make 312 bytes, which 148 does not divide.
  MapContent rbspWithIbspSurfaces = rbspContent();
  rbspWithIbspSurfaces.surfaceSize = 104;
  rbspWithIbspSurfaces.shaders = content.shaders;
  rbspWithIbspSurfaces.surfaceShaders = {0, 0, 0};
  MapContent longName = content;
  // 64 'a's leave no NUL inside the 64-byte name field.
  longName.shaders = {{std::string(64, 'a'), 0}};
  MapContent badIndex = content;
  // Surface 1 points at shader 1 while only shader 0 exists.
  badIndex.surfaceShaders = {0, 1};
  MapContent openEntity = content;
  openEntity.entities = "{\n\"classname\" \"worldspawn\"\n";
  // In "cut in half" the entity lump's offset plus its length equals the whole file's size, so it
  // ends the file, and halving the file leaves it outside. 1 << 24 gives the offset 16777216 in
  // the surfaces message. The shader lump is 72-byte records, so 71 and -72 both fail.
  const Case cases[] = {
      {"empty", "", map, "not a compiled map: 0 bytes are too few for a map header"},
      {"another kind of file", std::string("PK\x03\x04", 4) + std::string(300, '\0'), map,
       "not a compiled map: it starts with \"PK??\", not IBSP, RBSP or FBSP"},
      {"unknown version", changed(4, 45), map, "IBSP version 45 is not one the game reads"},
      {"header cut short", good.substr(0, 100), map, "truncated: the IBSP header needs 144 bytes, the file has 100"},
      {"cut in half", good.substr(0, good.size() / 2), map,
       "lump 0 (entities) (" + number(content.entities.size() + 1) + " bytes at offset " +
           number(good.size() - content.entities.size() - 1) + ") lies outside the file of " + number(good.size() / 2) +
           " bytes; the map may be truncated"},
      {"lump past the end", changed(lumpEntryAt(13), 1 << 24), map,
       "lump 13 (surfaces) (208 bytes at offset 16777216) lies outside the file of " + number(good.size()) +
           " bytes; the map may be truncated"},
      {"negative lump length", changed(lumpEntryAt(1) + 4, -72), map, "lump 1 (shaders) (-72 bytes at offset"},
      {"shaders not whole records", changed(lumpEntryAt(1) + 4, 71), map,
       "lump 1 (shaders) holds 71 bytes, not a whole number of 72-byte records"},
      {"RBSP with IBSP-sized surfaces", compiledMap(rbspWithIbspSurfaces), map,
       "lump 13 (surfaces) holds 312 bytes, not a whole number of 148-byte records"},
      {"a shader name of 64 characters", compiledMap(longName), map,
       "record 0 of lump 1 (shaders) has a name of 64 characters or more (no NUL within its 64 bytes)"},
      {"a surface naming no shader", compiledMap(badIndex), map, "surface 1 uses shader 1 of a map with 1 shader"},
      {"an entity never closed", compiledMap(openEntity), "could not read the entities of the map",
       "line 1: the entity opened here is never closed"},
  };
  forEachCase(cases, [](const Case& test) {
    const DataFolder folder(test.map, {{"textures/mymap/wall.tga", "wall"}}, {}, Base::None);
    const Discovery found = folder.discover();
    // Each bad map must give exactly one error, which starts with the action, the quoted map path
    // and the reason.
    REQUIRE(found.errors.size() == 1);
    const std::string expectedStart = test.action + " \"" + folder.mapPath() + "\": " + test.reason;
    CHECK_MESSAGE(found.errors.front().starts_with(expectedStart), found.errors.front());
  });
}

TEST_CASE("bad scripts") {
  struct Case {
    const char* name;
    std::string script;
    // An empty reason marks the one row whose script must parse.
    std::string reason;  // empty: the script reads fine
  };
  const Case cases[] = {
      {"a block never closed", "textures/mymap/x\n{\n  {\n    map a.tga\n  }\n",
       "line 2: '{' in shader \"textures/mymap/x\" is never closed"},
      {"a stage never closed", "textures/mymap/x\n{\n  {\n    map a.tga\n",
       "line 3: '{' in shader \"textures/mymap/x\" is never closed"},
      {"a stray closing brace", "textures/mymap/x\n{\n}\n}\n", "line 4: '}' without an opening '{'"},
      {"a shader without a body", "textures/mymap/x\ntextures/mymap/y\n{\n}\n",
       "line 1: shader \"textures/mymap/x\" is not followed by '{'"},
      {"a body without a name", "{\n}\n", "line 1: '{' without a shader name before it"},
      {"a comment never closed", "textures/mymap/x\n{\n/* a note\n}\n", "line 3: a comment is never closed"},
      {"a quote never closed", "textures/mymap/x\n{\n  qer_editorimage \"a.tga\n}\n",
       "line 3: a quoted text is never closed"},
      {"braces in comments and quotes",
       "// {\ntextures/mymap/x /* } */\n{\n  qer_editorimage \"{\"\n  {\n    map \"wall.tga\" // }\n  }\n}\n", ""},
  };
  forEachCase(cases, [](const Case& test) {
    // wall.tga sits at the data folder's top, where the good row's stage "map \"wall.tga\"" finds
    // it.
    const DataFolder folder(mapUsing({"textures/mymap/x"}), {{"scripts/bad.shader", test.script}, {"wall.tga", "wall"}},
                            {}, Base::None);
    const Discovery found = folder.discover();
    if (test.reason.empty()) {
      CHECK(found.errors == Lines());
      CHECK(entryPaths(found) == Lines{"scripts/bad.shader", "wall.tga"});
      return;
    }
    // A broken script is reported with its full path, and the case expects no other error.
    CHECK(found.errors == Lines{"could not read the shader script \"" + folder.sourceFolder() +
                                "/scripts/bad.shader\": " + test.reason});
  });
}

TEST_CASE("the pack command packs exactly the custom files it uses") {
  const std::string entities =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/hum\"\n}\n"
      "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n";
  // The used shaders reach wall_d.tga, the six env/mymap sides, and Floor.jpg matched regardless
  // of case. unused.shader and x.tga are never reached and stay out.
  const Files source{{"scripts/mymap.shader",
                      kWall + shaderBlock("textures/mymap/sky", "  skyParms env/mymap 512 -\n  surfaceparm sky")},
                     {"scripts/unused.shader", shaderBlock("textures/other/x", stageMapping("textures/other/x.tga"))},
                     {"textures/mymap/wall_d.tga", tgaPicture(2, 24, 8, 8)},
                     {"textures/mymap/Floor.jpg", jpegPicture(8, 8)},
                     {"textures/other/x.tga", "not used"},
                     {"env/mymap_rt.jpg", jpegPicture(8, 8)},
                     {"env/mymap_bk.jpg", jpegPicture(8, 8)},
                     {"env/mymap_lf.jpg", jpegPicture(8, 8)},
                     {"env/mymap_ft.jpg", jpegPicture(8, 8)},
                     {"env/mymap_up.jpg", jpegPicture(8, 8)},
                     {"env/mymap_dn.jpg", jpegPicture(8, 8)},
                     {"sound/mymap/hum.wav", wavSound(1, 1, 16)},
                     {"models/mymap/lamp.md3", md3Model({{"bulb", {"models/mymap/bulb"}}})},
                     {"models/mymap/bulb.tga", tgaPicture(2, 32, 8, 8)}};
  // Only flame's script and image and concrete.jpg are the game's, so they are used but not
  // packed.
  const Files stock{{"textures/base/concrete.jpg", "stock"},
                    {"textures/base/f1.tga", "stock"},
                    {"scripts/base.shader", shaderBlock("textures/base/flame", stageMapping("textures/base/f1.tga"))}};
  // Shader indices follow this list's order, so gone is shader 4, as the Missing line below shows.
  const std::string map = mapUsing({"textures/mymap/wall", "textures/mymap/floor", "textures/mymap/sky",
                                    "textures/base/flame", "textures/mymap/gone", "textures/base/concrete"},
                                   entities);
  const DataFolder folder(map, source, stock, Base::Archive);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const Lines operands{folder.mapPath(), folder.shotPath()};

  const ProgramRun built = pack(joined({"-C", app, "--assets", "--why"}, operands), folder.root.path());
  REQUIRE_MESSAGE(built.status == 0, built.err);
  // Sorted as plain strings, so the uppercase "Floor.jpg" sorts before "wall_d.tga".
  const Lines customFiles{"env/mymap_bk.jpg",      "env/mymap_dn.jpg",         "env/mymap_ft.jpg",
                          "env/mymap_lf.jpg",      "env/mymap_rt.jpg",         "env/mymap_up.jpg",
                          "models/mymap/bulb.tga", "models/mymap/lamp.md3",    "scripts/mymap.shader",
                          "sound/mymap/hum.wav",   "textures/mymap/Floor.jpg", "textures/mymap/wall_d.tga"};
  const PackageEntries packed = readPackage(app + "/PK3/mymap.pk3");
  // libzip reads each entry whole and checks its CRC, or marks it.
  for (const auto& [name, bytes] : packed) CHECK_MESSAGE(!bytes.starts_with("<unreadable"), name << ": " << bytes);
  Lines expectedNames =
      joined(customFiles, {"gfx/menus/levelshots/mymap.jpg", "maps/mymap.bsp", "scripts/mymap.arena"});
  std::sort(expectedNames.begin(), expectedNames.end());
  CHECK(entryNames(packed) == expectedNames);
  for (const std::string& name : customFiles) {
    CAPTURE(name);
    CHECK(packed.count(name) == 1);
    // Packed bytes must equal the source bytes exactly, not re-encoded.
    if (packed.count(name) == 1) CHECK(packed.at(name) == source.at(name));
  }

  const Lines lines = outputLines(built.out);
  // Each packed file is announced with a leading "/".
  for (const std::string& name : customFiles) CHECK_MESSAGE(holds(lines, "Packing /" + name), name);
  CHECK(holds(lines, "Missing: textures/mymap/gone (mymap.bsp: shader 4 \"textures/mymap/gone\")"));
  const auto lamp = std::find(lines.begin(), lines.end(), "models/mymap/bulb.tga");
  // At least two lines must follow bulb.tga before its two reason lines are sliced out.
  REQUIRE_MESSAGE(lines.end() - lamp > 2, built.out);
  CHECK(Lines(lamp + 1, lamp + 3) ==
        Lines{"    mymap.bsp: entity 2 (misc_model), entity text line 10: \"model\" \"models/mymap/lamp.md3\"",
              "    models/mymap/lamp.md3: surface \"bulb\" shader \"models/mymap/bulb\""});

  // The dry run shows the same and writes nothing; --strict refuses a missing file.
  const std::string elsewhere = folder.root.filePath("elsewhere");
  const ProgramRun dry = pack(joined({"-C", elsewhere, "--assets", "--dry-run"}, operands), folder.root.path());
  CHECK(dry.status == 0);
  CHECK_MESSAGE(holds(dry.out, "Would pack textures/mymap/wall_d.tga (" +
                                   std::to_string(source.at("textures/mymap/wall_d.tga").size()) + " bytes) into "),
                dry.out);
  CHECK(holds(dry.out, "Missing: textures/mymap/gone"));
  // --strict turns one missing file into exit status 1, printing the same Missing line and a
  // count.
  const ProgramRun strict = pack(joined({"-C", elsewhere, "--assets", "--strict"}, operands), folder.root.path());
  CHECK(strict.status == 1);
  CHECK(strict.err ==
        "Missing: textures/mymap/gone (mymap.bsp: shader 4 \"textures/mymap/gone\")\n"
        "Build failed: 1 file the map uses is missing (--strict).\n");
  // Neither the dry run nor the failed strict build may create the output folder.
  CHECK_FALSE(existsOnDisk(elsewhere));
}

TEST_CASE("the pack command tells what it leaves out") {
  const std::string entities =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"misc_model\"\n\"model\" \".ssh/id_rsa\"\n}\n";
  const DataFolder folder(mapUsing({}, entities), {{".ssh/id_rsa", "key"}}, {}, Base::None);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const Lines operands{folder.mapPath(), folder.shotPath()};
  // The reason line for the hidden key file, reused for stdout and, under --strict, for stderr.
  const std::string line = "Left out: .ssh/id_rsa: it is hidden (a part of its name starts with \".\")";

  const ProgramRun built = pack(joined({"-C", app, "--assets"}, operands), folder.root.path());
  CHECK(built.status == 0);
  CHECK_MESSAGE(holds(outputLines(built.out), line), built.out);
  // The hidden file never reaches the package: only the three standard entries remain.
  CHECK(entryNames(readPackage(app + "/PK3/mymap.pk3")) ==
        Lines{"gfx/menus/levelshots/mymap.jpg", "maps/mymap.bsp", "scripts/mymap.arena"});

  const std::string elsewhere = folder.root.filePath("elsewhere");
  const ProgramRun strict =
      pack(joined({"-C", elsewhere, "--assets", "--strict", "--why"}, operands), folder.root.path());
  CHECK(strict.status == 1);
  CHECK(strict.err == line +
                          "\n    mymap.bsp: entity 1 (misc_model), entity text line 6: \"model\" \".ssh/id_rsa\"\n"
                          "Build failed: 1 file the map uses is left out (--strict).\n");
  CHECK_FALSE(existsOnDisk(elsewhere));
}

// With no base nothing shows a file found nowhere to be the game's own:
// --strict fails on it and says to give --base; without --strict it is listed.
TEST_CASE("--strict without a base fails on files found nowhere") {
  // No base and no source file, so the one texture is found nowhere.
  const DataFolder folder(mapUsing({"textures/mymap/gone"}), {}, {}, Base::None);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const Lines operands{folder.mapPath(), folder.shotPath()};
  const std::string line =
      "Not found (may be stock): textures/mymap/gone (mymap.bsp: shader 0 \"textures/mymap/gone\")";

  const ProgramRun strict = pack(joined({"-C", app, "--assets", "--strict"}, operands), folder.root.path());
  CHECK(strict.status == 1);
  // The failure message points to --base, since without the game's files a missing file cannot be
  // told from a stock one.
  CHECK(strict.err == line +
                          "\nBuild failed: 1 file the map uses is found nowhere (--strict); give the game's files "
                          "with --base PATH to tell its own from the missing.\n");
  // A failed strict build leaves no output folder behind.
  CHECK_FALSE(existsOnDisk(app));

  const ProgramRun lenient = pack(joined({"-C", app, "--assets"}, operands), folder.root.path());
  CHECK(lenient.status == 0);
  CHECK_MESSAGE(holds(outputLines(lenient.out), line), lenient.out);
}

// What only the game's own shader names, and the game lacks, is the game's
// gap: a note, never a failure under --strict; the window's note after a build
// counts what the game would load, by the same rules.
TEST_CASE("the game's own gaps are notes, and the window's note counts by the game's rules") {
  // a.shader and b.shader both define glow, so b.shader wins by name. The dusk sky comes from the
  // base, whose box is absent everywhere.
  const DataFolder folder(
      mapUsing({"textures/skies/dusk", "textures/mymap/glow"},
               "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/mymap/track\"\n}\n"),
      {{"scripts/a.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/a.tga"))},
       {"scripts/b.shader", shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/b.tga"))},
       {"textures/mymap/a.tga", "a"},
       {"textures/mymap/b.tga", "b"},
       {"music/mymap/track.ogg", "track"}},
      {{"scripts/sky.shader", shaderBlock("textures/skies/dusk", "  skyParms env/dusk 512 -")}}, Base::Archive);
  folder.writeShot();
  const ProgramRun strict = pack(
      {"-C", folder.root.filePath("app"), "--assets", "--strict", "--dry-run", folder.mapPath(), folder.shotPath()},
      folder.root.path());
  // The game's gap is a note on stdout, so --strict still exits 0 with an empty stderr.
  CHECK(strict.status == 0);
  CHECK(strict.err == "");
  CHECK_MESSAGE(
      holds(outputLines(strict.out),
            "Note: the game's own shader \"textures/skies/dusk\" names env/dusk_rt, env/dusk_bk, env/dusk_lf, "
            "env/dusk_ft, env/dusk_up and env/dusk_dn, which the game lacks too; the map shows what the "
            "game's own maps show."),
      strict.out);

  // The dry run built no package, so all three files the map uses count: the track, and b.shader
  // with b.tga, the winning definition. a.shader and a.tga are not counted, because the game would
  // not load them, and the dusk sides are not counted, because the game lacks them too.
  CHECK(missingFilesNote(folder.mapPath(), folder.root.filePath("app/PK3/mymap.pk3"), "mymap",
                         "tick \"Pack custom files\" to pack") ==
        "Note: the map uses 3 files that are not in the package (music/mymap/track.ogg, scripts/b.shader, "
        "textures/mymap/b.tga); tick \"Pack custom files\" to pack them.");
}

TEST_CASE("a renamed build packs the bot file under the work name") {
  // The map uses nothing, so the only custom file is the bot file.
  const DataFolder folder(mapUsing({}), {{"maps/mymap.aas", "bots"}}, {}, Base::None);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const ProgramRun built =
      pack({"-C", app, "-n", "other", "--assets", "--why", folder.mapPath(), folder.shotPath()}, folder.root.path());
  REQUIRE_MESSAGE(built.status == 0, built.err);
  const PackageEntries entries = readPackage(app + "/PK3/other.pk3");
  // With -n other every packed name, the bot file included, takes the work name.
  CHECK(entryNames(entries) ==
        Lines{"gfx/menus/levelshots/other.jpg", "maps/other.aas", "maps/other.bsp", "scripts/other.arena"});
  CHECK(entries.at("maps/other.aas") == "bots");
  CHECK_MESSAGE(
      holds(built.out, "maps/other.aas\n    mymap.bsp: the map's bot navigation file, packed as maps/other.aas\n"),
      built.out);
}

TEST_CASE("the pack command refuses asset options that cannot work") {
  struct Case {
    const char* name;
    // Only the first occurrence of each mark in an argument is replaced.
    Lines arguments;  // %MAP, %SOURCE and %BASE stand for the map, its data folder and a file not there
    int exitCode;
    std::string firstErrorLine;
  };
  // Option errors exit with status 2 before anything is read. An unreadable base is a run-time
  // failure with status 1.
  const Case cases[] = {
      {"--assets without a folder, the map not in maps/",
       {"--assets", "mymap.bsp", "shot.jpg"},
       2,
       "cratewright-pack: the map is not in a maps/ folder: give its data folder as --assets=DIR"},
      {"--why without --assets",
       {"--why", "maps/mymap.bsp", "shot.jpg"},
       2,
       "cratewright-pack: --strict and --why go with --assets"},
      {"a base that is not there",
       {"--assets=%SOURCE", "--base", "%BASE", "--dry-run", "%MAP", "shot.jpg"},
       1,
       "Error: could not read the archive \"%BASE\": No such file"},
  };
  forEachCase(cases, [](const Case& test) {
    const DataFolder folder(mapUsing({}), {}, {}, Base::None);
    const auto filledIn = [&](std::string text) {
      for (const auto& [mark, path] : {std::pair<std::string, std::string>{"%MAP", folder.mapPath()},
                                       {"%SOURCE", folder.sourceFolder()},
                                       {"%BASE", folder.root.filePath("pak0.pk3")}}) {
        if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), path);
      }
      return text;
    };
    Lines arguments;
    for (const std::string& argument : test.arguments) arguments.push_back(filledIn(argument));
    const ProgramRun run = pack(arguments, folder.root.path());
    CHECK(run.status == test.exitCode);
    // Only stderr's first line is compared, after the same replacement as the arguments.
    CHECK(run.err.substr(0, run.err.find('\n')) == filledIn(test.firstErrorLine));
  });
}

// What the data folder holds under a name the map uses, that is no file to
// read or too large to, is an error naming it: never passed over for
// another file, nor called missing.
TEST_CASE("what cannot be read in the data folder is named, not passed over") {
  // kWall padded with 17 << 20 spaces: too large to read in the data folder, so it is an error
  // here.
  const std::string tooLarge = kWall + std::string(17 << 20, ' ');
  const DataFolder folder(mapUsing({"textures/mymap/wall", "textures/mymap/pipe"}),
                          {{"scripts/mymap.shader", tooLarge}, {"textures/mymap/wall.tga", "shaderless image"}}, {},
                          Base::None);
  // makePipe can fail where named pipes cannot be made, so the expectations below depend on what
  // was created.
  const auto pipe = makePipe(folder.sourceFolder() + "/textures/mymap/pipe.tga");
  const auto pipedScript = makePipe(folder.sourceFolder() + "/scripts/piped.shader");
  const Discovery found = folder.discover();
  Lines expected{folder.sourceFolder() + "/scripts/mymap.shader is " + std::to_string(tooLarge.size()) +
                 " bytes, far more than any shader script, so it is not read"};
  // Only a pipe at a name some lookup tries is reported. The piped script is found by scanning
  // scripts/.
  if (pipedScript) expected.push_back(pipedScript->path + " is not a regular file, so it is not read");
  if (pipe) {
    expected.push_back(pipe->path + " is not a regular file, so it is not packed (mymap.bsp: shader 1 " +
                       "\"textures/mymap/pipe\")");
  }
  CHECK(found.errors == expected);
  // If the pipe exists it is an error and not also unresolved. Without it, pipe is found nowhere
  // and, with no base, "may be stock".
  CHECK(unresolvedNames(found) == (pipe ? Lines() : Lines{"textures/mymap/pipe (may be stock)"}));
}
