// cratewright-pack --assets end to end: what it packs, what it leaves out
// and says, and the options it refuses.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "assets/PackageNote.h"
#include "support/AssetDataFolder.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/PackageEntries.h"

// The map reaches its custom files by shader names, a sky, an entity's sound and a model's surface
// shader, and also uses stock files and one name found nowhere. The package must hold exactly the
// twelve custom files plus the three files every build packs, each one byte for byte.
TEST_CASE("the pack command packs exactly the custom files it uses") {
  const std::string entities =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"target_speaker\"\n\"noise\" \"sound/mymap/hum\"\n}\n"
      "{\n\"classname\" \"misc_model\"\n\"model\" \"models/mymap/lamp.md3\"\n}\n";
  // Nothing the map uses refers to the unused shader script or to textures/other/x.tga, so both
  // must stay out. The sky's skyParms env/mymap expands to six faces with the suffixes _rt, _bk,
  // _lf, _ft, _up and _dn. The map names textures/mymap/floor, yet Floor.jpg is expected in the
  // package. The speaker's "sound/mymap/hum" has no extension and is found as hum.wav. The lamp
  // model's surface "bulb" names a shader that no script defines, so it resolves to the image
  // bulb.tga.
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
  // These are the game's own files in the base. The map's concrete and flame shaders resolve here,
  // so neither they nor f1.tga are packed or reported missing.
  const Files stock{{"textures/base/concrete.jpg", "stock"},
                    {"textures/base/f1.tga", "stock"},
                    {"scripts/base.shader", shaderBlock("textures/base/flame", stageMapping("textures/base/f1.tga"))}};
  // The map's shader list has these indices: 0 wall, 1 floor, 2 sky, 3 flame, 4 gone, 5 concrete.
  // That is why the Missing line below says "shader 4".
  const std::string map = mapUsing({"textures/mymap/wall", "textures/mymap/floor", "textures/mymap/sky",
                                    "textures/base/flame", "textures/mymap/gone", "textures/base/concrete"},
                                   entities);
  // The stock files go in as Base::Archive. The later tests use Base::None, and there no file can
  // be shown to be the game's own.
  const DataFolder folder(map, source, stock, Base::Archive);
  folder.writeShot();
  // -C puts the staging tree and PK3/mymap.pk3 under this folder, not under the working folder.
  const std::string app = folder.root.filePath("app");
  const Lines operands{folder.mapPath(), folder.shotPath()};

  // --why prints each packed name followed by indented lines that trace the references which
  // pulled it in. They are checked after the output lines.
  const ProgramRun built = pack(joined({"-C", app, "--assets", "--why"}, operands), folder.root.path());
  REQUIRE_MESSAGE(built.status == 0, built.err);
  const Lines customFiles{"env/mymap_bk.jpg",      "env/mymap_dn.jpg",         "env/mymap_ft.jpg",
                          "env/mymap_lf.jpg",      "env/mymap_rt.jpg",         "env/mymap_up.jpg",
                          "models/mymap/bulb.tga", "models/mymap/lamp.md3",    "scripts/mymap.shader",
                          "sound/mymap/hum.wav",   "textures/mymap/Floor.jpg", "textures/mymap/wall_d.tga"};
  // readPackage maps each entry name to its bytes. An entry that fails to read gets a text
  // starting "<unreadable" in place of its bytes.
  const PackageEntries packed = readPackage(app + "/PK3/mymap.pk3");
  // libzip reads each entry whole and checks its CRC, or marks it.
  for (const auto& [name, bytes] : packed) CHECK_MESSAGE(!bytes.starts_with("<unreadable"), name << ": " << bytes);
  // The level shot, the bsp and the arena script are packed with or without --assets. The list is
  // sorted to match entryNames, which lists the entries in name order.
  Lines expectedNames =
      joined(customFiles, {"gfx/menus/levelshots/mymap.jpg", "maps/mymap.bsp", "scripts/mymap.arena"});
  std::sort(expectedNames.begin(), expectedNames.end());
  CHECK(entryNames(packed) == expectedNames);
  // Each custom file must be there exactly once, with its source bytes unchanged. Guarding at() on
  // count() keeps a missing name a failed check rather than an exception.
  for (const std::string& name : customFiles) {
    CAPTURE(name);
    CHECK(packed.count(name) == 1);
    if (packed.count(name) == 1) CHECK(packed.at(name) == source.at(name));
  }

  // A packing line gives the entry name after a leading "/".
  const Lines lines = outputLines(built.out);
  for (const std::string& name : customFiles) CHECK_MESSAGE(holds(lines, "Packing /" + name), name);
  // A Missing line names the file that refers to the name, the shader index and the shader name.
  CHECK(holds(lines, "Missing: textures/mymap/gone (mymap.bsp: shader 4 \"textures/mymap/gone\")"));
  // The trace for bulb.tga has two steps: the bsp entity names the model, then the model's surface
  // names the shader. The REQUIRE makes sure two lines follow before slicing them.
  const auto lamp = std::find(lines.begin(), lines.end(), "models/mymap/bulb.tga");
  REQUIRE_MESSAGE(lines.end() - lamp > 2, built.out);
  CHECK(Lines(lamp + 1, lamp + 3) ==
        Lines{"    mymap.bsp: entity 2 (misc_model), entity text line 10: \"model\" \"models/mymap/lamp.md3\"",
              "    models/mymap/lamp.md3: surface \"bulb\" shader \"models/mymap/bulb\""});

  // The dry run shows the same and writes nothing; --strict refuses a missing file.
  const std::string elsewhere = folder.root.filePath("elsewhere");
  // The dry run targets a folder that does not exist yet. The check at the end proves it is never
  // created.
  const ProgramRun dry = pack(joined({"-C", elsewhere, "--assets", "--dry-run"}, operands), folder.root.path());
  CHECK(dry.status == 0);
  // The size in the plan is the size of the source file's bytes.
  CHECK_MESSAGE(holds(dry.out, "Would pack textures/mymap/wall_d.tga (" +
                                   std::to_string(source.at("textures/mymap/wall_d.tga").size()) + " bytes) into "),
                dry.out);
  CHECK(holds(dry.out, "Missing: textures/mymap/gone"));
  // --strict turns the missing file into exit status 1. Standard error gets the Missing line
  // first, then a one-line summary that counts the failures.
  const ProgramRun strict = pack(joined({"-C", elsewhere, "--assets", "--strict"}, operands), folder.root.path());
  CHECK(strict.status == 1);
  CHECK(strict.err ==
        "Missing: textures/mymap/gone (mymap.bsp: shader 4 \"textures/mymap/gone\")\n"
        "Build failed: 1 file the map uses is missing (--strict).\n");
  // Neither the dry run nor the refused strict build created the -C folder.
  CHECK_FALSE(existsOnDisk(elsewhere));
}

// The misc_model's path has a first part that starts with ".". The file exists in the source
// folder, yet it is reported and never packed.
TEST_CASE("the pack command tells what it leaves out") {
  const std::string entities =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"misc_model\"\n\"model\" \".ssh/id_rsa\"\n}\n";
  // With no shaders and no base, the entity's model is the map's only reference to a custom file.
  const DataFolder folder(mapUsing({}, entities), {{".ssh/id_rsa", "key"}}, {}, Base::None);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const Lines operands{folder.mapPath(), folder.shotPath()};
  // The build without --strict and the build with it print this same line.
  const std::string line = "Left out: .ssh/id_rsa: it is hidden (a part of its name starts with \".\")";

  // Without --strict, the left-out file is only reported: the build succeeds and the package holds
  // just the three standard entries.
  const ProgramRun built = pack(joined({"-C", app, "--assets"}, operands), folder.root.path());
  CHECK(built.status == 0);
  CHECK_MESSAGE(holds(outputLines(built.out), line), built.out);
  CHECK(entryNames(readPackage(app + "/PK3/mymap.pk3")) ==
        Lines{"gfx/menus/levelshots/mymap.jpg", "maps/mymap.bsp", "scripts/mymap.arena"});

  const std::string elsewhere = folder.root.filePath("elsewhere");
  const ProgramRun strict =
      pack(joined({"-C", elsewhere, "--assets", "--strict", "--why"}, operands), folder.root.path());
  CHECK(strict.status == 1);
  CHECK(strict.err == line +
                          "\n    mymap.bsp: entity 1 (misc_model), entity text line 6: \"model\" \".ssh/id_rsa\"\n"
                          "Build failed: 1 file the map uses is left out (--strict).\n");
  // A refused strict build leaves no output folder behind.
  CHECK_FALSE(existsOnDisk(elsewhere));
}

// With no base nothing shows a file found nowhere to be the game's own:
// --strict fails on it and says to give --base; without --strict it is listed.
TEST_CASE("--strict without a base fails on files found nowhere") {
  // This map has one shader, so its index is 0, and it has no entities. No file anywhere matches
  // the shader.
  const DataFolder folder(mapUsing({"textures/mymap/gone"}), {}, {}, Base::None);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const Lines operands{folder.mapPath(), folder.shotPath()};
  const std::string line =
      "Not found (may be stock): textures/mymap/gone (mymap.bsp: shader 0 \"textures/mymap/gone\")";

  // With no base, a name found nowhere might be stock. --strict fails on it with status 1 and
  // suggests --base, and it writes nothing under app.
  const ProgramRun strict = pack(joined({"-C", app, "--assets", "--strict"}, operands), folder.root.path());
  CHECK(strict.status == 1);
  CHECK(strict.err == line +
                          "\nBuild failed: 1 file the map uses is found nowhere (--strict); give the game's files "
                          "with --base PATH to tell its own from the missing.\n");
  CHECK_FALSE(existsOnDisk(app));

  // Without --strict the same line goes to standard output and the build succeeds.
  const ProgramRun lenient = pack(joined({"-C", app, "--assets"}, operands), folder.root.path());
  CHECK(lenient.status == 0);
  CHECK_MESSAGE(holds(outputLines(lenient.out), line), lenient.out);
}

// What only the game's own shader names, and the game lacks, is the game's
// gap: a note, never a failure under --strict; the window's note after a build
// counts what the game would load, by the same rules.
TEST_CASE("the game's own gaps are notes, and the window's note counts by the game's rules") {
  // Two source scripts define textures/mymap/glow with different images. The stock sky shader's
  // skyParms names env/dusk faces that exist neither in the source folder nor in the base.
  // Worldspawn's "music" key names a track that has no extension.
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
  // Under --strict, status 0 and an empty standard error show that the stock shader's missing
  // faces count only as a note. --dry-run keeps the package from being written.
  const ProgramRun strict = pack(
      {"-C", folder.root.filePath("app"), "--assets", "--strict", "--dry-run", folder.mapPath(), folder.shotPath()},
      folder.root.path());
  CHECK(strict.status == 0);
  CHECK(strict.err == "");
  CHECK_MESSAGE(
      holds(outputLines(strict.out),
            "Note: the game's own shader \"textures/skies/dusk\" names env/dusk_rt, env/dusk_bk, env/dusk_lf, "
            "env/dusk_ft, env/dusk_up and env/dusk_dn, which the game lacks too; the map shows what the "
            "game's own maps show."),
      strict.out);

  // missingFilesNote is given the package path that the dry run never wrote. It counts three
  // files: the .ogg track, b.shader and b.tga. The a files are left uncounted, since the game
  // takes glow from b.shader. The last argument is the remedy, which comes before "them." in the
  // note.
  CHECK(missingFilesNote(folder.mapPath(), folder.root.filePath("app/PK3/mymap.pk3"), "mymap",
                         "tick \"Pack custom files\" to pack") ==
        "Note: the map uses 3 files that are not in the package (music/mymap/track.ogg, scripts/b.shader, "
        "textures/mymap/b.tga); tick \"Pack custom files\" to pack them.");
}

// -n renames every packed entry to the work name. The map's bot navigation file maps/mymap.aas is
// packed as maps/other.aas.
TEST_CASE("a renamed build packs the bot file under the work name") {
  const DataFolder folder(mapUsing({}), {{"maps/mymap.aas", "bots"}}, {}, Base::None);
  folder.writeShot();
  const std::string app = folder.root.filePath("app");
  const ProgramRun built =
      pack({"-C", app, "-n", "other", "--assets", "--why", folder.mapPath(), folder.shotPath()}, folder.root.path());
  REQUIRE_MESSAGE(built.status == 0, built.err);
  const PackageEntries entries = readPackage(app + "/PK3/other.pk3");
  CHECK(entryNames(entries) ==
        Lines{"gfx/menus/levelshots/other.jpg", "maps/other.aas", "maps/other.bsp", "scripts/other.arena"});
  CHECK(entries.at("maps/other.aas") == "bots");
  // The --why trace for the .aas names the map and the entry's new name.
  CHECK_MESSAGE(
      holds(built.out, "maps/other.aas\n    mymap.bsp: the map's bot navigation file, packed as maps/other.aas\n"),
      built.out);
}

TEST_CASE("the pack command refuses asset options that cannot work") {
  struct Case {
    const char* name;
    Lines arguments;  // %MAP, %SOURCE and %BASE stand for the map, its data folder and a file not there
    int exitCode;
    std::string firstErrorLine;
  };
  // The first two cases are usage errors with exit status 2: --assets with no folder while the map
  // is outside a maps/ folder, and --why without --assets. A base that cannot be read is a failure
  // at run time, with status 1.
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
  // Each case gets a fresh folder, so the placeholders resolve to that case's own paths.
  forEachCase(cases, [](const Case& test) {
    const DataFolder folder(mapUsing({}), {}, {}, Base::None);
    // Only the first occurrence of each mark is replaced, which is enough because each text
    // carries each mark at most once.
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
    // Only the first line of standard error is compared, so any hint line after it is ignored.
    // Expected lines pass through filledIn as well, so the %BASE path matches.
    CHECK(run.err.substr(0, run.err.find('\n')) == filledIn(test.firstErrorLine));
  });
}
