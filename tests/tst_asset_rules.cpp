// Finding the custom files a map needs: the rules for maps, shaders,
// entities and the game's own data, and how what is found nowhere is named.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"
#include "io/PathText.h"
#include "assets/PackageNote.h"
#include "support/AssetDataFolder.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileNameRules.h"
#include "support/GameFiles.h"

namespace {

// Each expected piece matches its own line, and no line is left over.
void compareLines(const Lines& lines, const Lines& expectedPieces, const char* what) {
  // Sizes are compared first. On a mismatch the message prints every actual line through shown, so
  // a failing case shows everything discovery reported and not just the count.
  CHECK_MESSAGE(lines.size() == expectedPieces.size(), what << ": " << shown(lines));
  // Returning early keeps the loop below from indexing past the shorter list when the counts
  // differ.
  if (lines.size() != expectedPieces.size()) return;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // Matching is by substring, in order, one piece per line. An expected piece can therefore be
    // only the start of a line, as the conflict rows use when a line ends in an opening
    // parenthesis followed by a reason that varies.
    CHECK_MESSAGE(holds(lines[index], expectedPieces[index]),
                  what << ": \"" << lines[index] << "\" lacks \"" << expectedPieces[index] << "\"");
  }
}

// One row of a table-driven discovery test: the map's bytes, the data folder's files, the game's
// files and where they lie, then four expected lists. entries and unresolved must match exactly
// and in order; warnings and errors are matched piece by piece through compareLines.
struct DiscoveryCase {
  const char* name;
  std::string map;
  Files source;
  Files base;
  // Decides whether base is written as a folder, packed into an archive inside the data folder, or
  // dropped, which changes whether unfound names are called missing or "may be stock".
  Base baseKind;
  Lines entries;
  Lines unresolved;
  Lines warnings;
  Lines errors;
};

// The warnings, then the notes on the game's own gaps, as the front ends show them.
Lines warningsAndNotes(const Discovery& found) {
  // Warnings come first and game-gap notes after, so a row that expects both must list the notes
  // last.
  Lines lines = found.warnings;
  // Each gap becomes one line through gameGapNote, the same text the front ends print.
  for (const GameGap& gap : found.gameGaps) lines.push_back(gameGapNote(gap));
  return lines;
}

// Builds the data folder on disk for one row, runs discovery once and checks every list against
// the result.
void checkDiscovery(const DiscoveryCase& test) {
  const DataFolder folder(test.map, test.source, test.base, test.baseKind);
  const Discovery found = folder.discover();
  compareLines(found.errors, test.errors, "errors");
  compareLines(warningsAndNotes(found), test.warnings, "warnings and notes");
  // Entry paths come back sorted as plain strings, so the rows list them sorted too; for example
  // "textures/mymap/s17.tga" comes before "textures/mymap/s3.tga" because '1' sorts before '3'.
  CHECK(entryPaths(found) == test.entries);
  CHECK(unresolvedNames(found) == test.unresolved);
  for (const AssetEntry& entry : found.entries) {
    // Each packed file must be read from the data folder under the same relative path it will have
    // in the package.
    CHECK(entry.sourcePath == joinedPath(folder.sourceFolder(), entry.archivePath));
    // Every packed file must give at least one reason for being packed.
    CHECK_FALSE(entry.why.empty());
  }
}

}  // namespace

// The five header variants must all be read, and a shader must be hidden only by its own format's
// nodraw bit, not by the other format's.
TEST_CASE("map formats") {
  struct Case {
    const char* name;
    std::string map;
    std::string scripts;
  };
  MapContent ibsp;
  MapContent ibsp18;
  // An IBSP header with 18 lump entries instead of the default count must still be read.
  ibsp18.lumpEntries = 18;
  MapContent ibsp47;
  ibsp47.version = 47;
  MapContent rbsp = rbspContent();
  MapContent fbsp = rbspContent();
  fbsp.ident = "FBSP";
  // Builds three shaders and one fog. surfaceShaders {1, 0, 1, 0} points surfaces only at shaders
  // 1 and 0, so shader 2 ("unused") is never drawn and its image must not be packed.
  const auto filled = [](MapContent content, std::int32_t nodraw, std::int32_t otherNodraw) {
    // The wall carries the other format's nodraw bit, which must not hide it.
    content.shaders = {
        {"textures/mymap/wall", otherNodraw}, {"textures/mymap/hidden", nodraw}, {"textures/mymap/unused", 0}};
    // The fog shader is named only by the fog lump, yet fog.tga is still expected among the packed
    // files.
    content.fogs = {"textures/mymap/fog"};
    // Shader 1 ("hidden") is used by surfaces but carries this format's nodraw bit, so its image
    // must still be left out.
    content.surfaceShaders = {1, 0, 1, 0};
    return compiledMap(content);
  };
  // IBSP, version 47 and FBSP pass 0x80 as the hiding bit and 0x00200000 as the other. RBSP swaps
  // them and expects its scripts under shaders/ rather than scripts/.
  const Case cases[] = {
      {"IBSP, 17 lumps", filled(ibsp, 0x80, 0x00200000), "scripts"},
      {"IBSP, 18 lumps", filled(ibsp18, 0x80, 0x00200000), "scripts"},
      {"IBSP version 47", filled(ibsp47, 0x80, 0x00200000), "scripts"},
      {"RBSP", filled(rbsp, 0x00200000, 0x80), "shaders"},
      {"FBSP", filled(fbsp, 0x80, 0x00200000), "scripts"},
  };
  forEachCase(cases, [](const Case& test) {
    // The decoy script goes into the folder this format does not read and defines the same wall
    // shader. If it were read, decoy.tga would be packed and the REQUIRE below would fail.
    const std::string other = test.scripts == "scripts" ? "shaders" : "scripts";
    Files source{
        {test.scripts + "/mymap.shader", kWall},
        {other + "/decoy.shader", shaderBlock("textures/mymap/wall", stageMapping("textures/mymap/decoy.tga"))}};
    // Every candidate image exists, so only the rules decide what is packed: wall_d through the
    // script and fog through the fog lump. hidden is dropped by its bit, and unused and decoy are
    // never reached.
    for (const char* image : {"wall_d", "decoy", "hidden", "unused", "fog"}) {
      source[std::string("textures/mymap/") + image + ".tga"] = image;
    }
    const DataFolder folder(test.map, source, {}, Base::None);
    const Discovery found = folder.discover();
    CHECK(found.errors == Lines());
    // REQUIRE ends the case here, so the reason check below never reads entries.back() from a list
    // of the wrong shape.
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
  // Twenty shaders in one script, each mapping an image of its own name. The row using s3 and s17
  // then shows that only those two images are packed, beside the script.
  for (int shader = 0; shader < 20; ++shader) {
    const std::string name = "textures/mymap/s" + std::to_string(shader);
    twenty += shaderBlock(name, stageMapping(name + ".tga"));
    // The image's content is its own name, which is enough for discovery, since only presence
    // matters here.
    twentyImages[name + ".tga"] = name;
  }
  twentyImages["scripts/mymap.shader"] = twenty;

  // env/sky.tga, the bare box name, exists but must not be packed. Only the six suffixed sides are
  // expected, because the box name is taken from the third skyParms word.
  Files sky{{"scripts/sky.shader", shaderBlock("textures/mymap/sky", "  skyParms - 512 env/sky\n  surfaceparm sky")},
            {"env/sky.tga", "not a side"}};
  // The sides are written in rt, bk, lf, ft, up, dn order, while the expected entries list them
  // sorted.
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
    // eightFrames starts with the script and appends f1 to f8, which already sort in that order,
    // giving the exact expected entry list.
    if (frame <= 8) eightFrames.push_back(image);
  }

  // Stock shader texts, placed in the base in some rows and used to build the data-folder scripts
  // of the night-sky row.
  const std::string stockMetal = shaderBlock("textures/base/metal", stageMapping("textures/base/metal_d.tga"));
  const std::string stockFlame = shaderBlock("textures/sfx/flame", stageMapping("textures/sfx/flame1.tga"));
  // Maps made with textures loose in the data folder.
  const Files flameSky{
      {"scripts/sfx.shader", stockFlame + shaderBlock("textures/skies/night", "  skyParms env/night 512 -")}};
  // Five of the six night sides exist, with no dn, and flame1.tga lies loose in the data folder.
  // These are packed even though both shaders are the game's own, and the missing side becomes a
  // game-gap note rather than an unresolved name.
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

// Files named through entity keys: music words, speaker noises, model and model2 paths,
// remapshader pairs and target_remap names.
TEST_CASE("entity rules") {
  // music holds two tracks: "intro" resolves to intro.wav and loop.ogg is kept as written.
  // remapshader1 maps old to new, so only new.tga is packed. "*falling1.wav" is found as the
  // base's sound/player/falling1.wav, and "*1" is expected neither packed nor unresolved.
  const std::string entities =
      "{\n\"classname\" \"worldspawn\"\n\"music\" \"music/mymap/intro music/mymap/loop.ogg\"\n"
      "\"remapshader1\" \"textures/mymap/old;textures/mymap/new\"\n}\n"
      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/hum\"\n}\n"
      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"*falling1.wav\"\n}\n"
      "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n"
      "{\n\"classname\" \"func_door\"\n\"model\" \"*1\"\n\"model2\" \"models/mapobjects/stock.md3\"\n}\n"
      "{\n\"classname\" \"target_remap\"\n\"targetShaderNewName\" \"textures/mymap/alt\"\n}\n";
  std::string broken = md3Model({{"bulb", {"models/mymap/bulb.tga"}}});
  // The expected error's offset 1048684 is 108 more than the 1048576 written here.
  setInt32(broken, 108 + 92, 1 << 20);  // the surface's shaders lie far past the end
  // The 15 characters of "textures/mymap/" plus 49 x's make 64, the length the error rejects.
  const std::string longName = "textures/mymap/" + std::string(49, 'x');

  // In the first row the base supplies stock.md3 and falling1.wav, so neither is packed nor
  // unresolved. maps/mymap.aas is packed although no entity names it, and the lamp's empty-named
  // second surface adds nothing. The leading-separator row strips "/", "\" and "//", so gone.md3
  // is unresolved under "models/mymap/gone.md3", without "(may be stock)" because a base exists.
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
       {systemPath("models/mymap/lamp.md3") +
        "\": surface 0's shaders (68 bytes at offset 1048684) lies outside the file of 284 bytes"}},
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

// A data-folder file that would shadow one of the game's files is an error and is left out. The
// exception is an archive that already holds this map, which draws only a warning and is then not
// treated as the game's files.
TEST_CASE("conflicts") {
  // Shadowing counts across extensions: grate.tga hides grate.jpg. In the common.shader row the
  // script is refused while wall_d.tga is still packed, so the refused script's shaders are still
  // followed.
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
  // skyParms names env/dusk as the box, and no row's files hold any of its sides.
  const std::string dusk = shaderBlock("textures/skies/dusk", "  skyParms env/dusk 512 -\n  surfaceparm sky");
  // Each call points the same glow shader at a different image, so which image is packed shows
  // which definition won.
  const auto glow = [](const std::string& image) {
    return shaderBlock("textures/mymap/glow", stageMapping("textures/mymap/" + image + ".tga"));
  };
  // The first sound fills worldspawn's music key and each later one gets its own target_speaker,
  // so the list must hold at least one name for front() to be valid.
  const auto speakers = [](const Lines& sounds) {
    std::string entities = "{\n\"classname\" \"worldspawn\"\n\"music\" \"" + sounds.front() + "\"\n}\n";
    for (std::size_t index = 1; index < sounds.size(); ++index) {
      entities += "{\n\"classname\" \"target_speaker\"\n\"noise\" \"" + sounds[index] + "\"\n}\n";
    }
    return entities;
  };
  // The note names the sides in rt, bk, lf, ft, up, dn order, as written in skyParms, while
  // duskBox below is sorted for the unresolved list.
  const std::string duskNote =
      "Note: the game's own shader \"textures/skies/dusk\" names env/dusk_rt, env/dusk_bk, env/dusk_lf, env/dusk_ft, "
      "env/dusk_up and env/dusk_dn, which the game lacks too; the map shows what the game's own maps show.";
  Lines duskBox;
  // When a data-folder shader names the same box, the sides become unresolved names, without "(may
  // be stock)" because a base exists, instead of a note.
  for (const char* side : {"bk", "dn", "ft", "lf", "rt", "up"}) duskBox.push_back(std::string("env/dusk_") + side);

  // Definitions are chosen by script name order across both folders: with zz.shader the game's
  // script sorts last and nothing is packed, and with aa.shader the data-folder script wins and is
  // packed. A.shader loses glow but is packed for wall. Upper-cased, '_' (0x5F) sorts after 'B'
  // (0x42), so mymap_b wins. "b.png" is tried as b.tga, c.png is never read, and both.wav keeps
  // its own extension first.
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
      {"images under the extensions the game tries, never as .png",
       mapUsing({"textures/mymap/a", "textures/mymap/b.png", "textures/mymap/c"}),
       {{"textures/mymap/a.jpg", "a"},
        {"textures/mymap/b.tga", "b"},
        {"textures/mymap/b.png", "never read"},
        {"textures/mymap/c.png", "never read"}},
       {},
       Base::None,
       {"textures/mymap/a.jpg", "textures/mymap/b.tga"},
       {"textures/mymap/c (may be stock)"},
       {},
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

// Runs only where the file system keeps Rock.tga and rock.tga apart. Both match the rock texture,
// so the row expects an error naming the choice and nothing packed.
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

// The same map runs with and without a base, and the names come back sorted. With a base, stone is
// found as stone.jpg and the other two are plainly missing. Without one, every unfound name, stone
// included, is marked "(may be stock)".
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

TEST_CASE("unresolved lines name their reason") {
  // The fields are the name, the may-be-stock flag and the reasons, each a file, a number and a
  // text. The number 0 here does not appear in the produced line.
  const UnresolvedName name{"textures/mymap/gone", false, {{"mymap.bsp", 0, "shader 3 \"textures/mymap/gone\""}}};
  // The flag chooses the prefix, "Missing:" or "Not found (may be stock):", and the reason follows
  // in parentheses.
  CHECK(unresolvedLine(name) == "Missing: textures/mymap/gone (mymap.bsp: shader 3 \"textures/mymap/gone\")");
  CHECK(unresolvedLine({name.name, true, name.why}) ==
        "Not found (may be stock): textures/mymap/gone (mymap.bsp: shader 3 \"textures/mymap/gone\")");
}
