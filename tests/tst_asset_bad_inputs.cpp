// The asset discovery given bad input: huge, damaged or unreadable maps,
// scripts and files in the data folder.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "assets/AssetDiscovery.h"
#include "assets/DiscoveryReport.h"
#include "io/PathText.h"
#include "support/AssetDataFolder.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/FileStarts.h"
#include "support/GameFiles.h"
#include "support/MemoryLimit.h"
#include "support/OddFiles.h"
#include "support/PackProgram.h"
#include "support/TextLineEnds.h"

// Large input must cost only what it holds: no errors, short reason lines, and a warning for the
// oversized base script.
TEST_CASE("huge inputs cost what they hold") {
  // One entity value of 100,000 words, and another of a megabyte: the game
  // plays two music tracks, and reason lines quote values briefly.
  std::string music;
  // The words run from music/mymap/t0 to music/mymap/t99999, each followed by a space, making the
  // value about 1.9 MB.
  for (int word = 0; word < 100000; ++word) music += "music/mymap/t" + std::to_string(word) + " ";
  // The second entity's classname is 1 << 20 = 1,048,576 'c's, and its noise value sound/a must
  // still be found.
  const std::string entities = "{\n\"classname\" \"worldspawn\"\n\"music\" \"" + music + "\"\n}\n" +
                               "{\n\"classname\" \"" + std::string(1 << 20, 'c') + "\"\n\"noise\" \"sound/a\"\n}\n";
  // A base script that expands to far more than any real one is not read.
  const std::string hugeScript =
      shaderBlock("textures/base/x", stageMapping("textures/base/x.tga")) + std::string(17 << 20, ' ');
  // The script is in the third argument's files, so it sits in the base archive; that is why the
  // warning is built from archivePath().
  const DataFolder folder(mapUsing({}, entities), {}, {{"scripts/huge.shader", hugeScript}}, Base::Archive);
  const Discovery found = folder.discover();
  // A base script that is too large only produces a warning, so errors stay empty.
  CHECK(found.errors == Lines());
  CHECK(unresolvedNames(found) == Lines{"music/mymap/t0", "music/mymap/t1", "sound/a"});
  // Each reason line stays under 200 characters, however long its value is; a failing check prints
  // the name.
  for (const UnresolvedName& name : found.unresolved) CHECK_MESSAGE(unresolvedLine(name).size() < 200, name.name);
  // The size quoted is the exact total: the shader block plus 17 << 20 = 17,825,792 spaces.
  CHECK(found.warnings == Lines{folder.archivePath() + "/scripts/huge.shader is " + std::to_string(hugeScript.size()) +
                                " bytes, far more than any shader script, so it is not read"});
}

// A map whose entity lump claims a gigabyte is read only up to its text's
// end, in pieces: the build needs no more memory than a small map's.
TEST_CASE("a lump that claims a gigabyte is not held" * doctest::skip(!canLimitMemory())) {
  // 1 << 30 = 1,073,741,824 bytes, the length claimed by lump 0 (entities).
  constexpr std::int32_t kLump = std::int32_t{1} << 30;
  // The header is the IBSP magic, version 46, then 17 lump entries of offset and length each, 4 +
  // 4 + 17 × 8 = 144 bytes.
  std::string header = "IBSP";
  appendInt32(header, 46);
  for (int lump = 0; lump < 17; ++lump) {
    // Every lump starts at 144, right after the header, and only lump 0 has a nonzero length.
    appendInt32(header, 144);
    appendInt32(header, lump == 0 ? kLump : 0);
  }
  const DataFolder folder(header, {}, {}, Base::None);
  // The file is stretched to 144 + 2^30 bytes so that lump 0 lies inside it and is not rejected as
  // truncated.
  resizeFile(folder.mapPath(), 144 + kLump);
  folder.writeShot();
  // The run is capped at 256 << 20 bytes (256 MiB), a quarter of the claimed lump, so holding the
  // lump whole would fail; withTextLineEnds lets err be compared exactly.
  const ProgramRun run = withTextLineEnds(runProgram(withMemoryLimit(
      {.program = PACK_PROGRAM,
       .arguments = {"-C", folder.root.filePath("app"), "--assets", "--dry-run", folder.mapPath(), folder.shotPath()}},
      std::uint64_t{256} << 20)));
  // A pass means the program ends with status 0 and writes nothing to its error stream.
  CHECK_MESSAGE(run.status == 0, run.err);
  CHECK(run.err == "");
}

TEST_CASE("bad maps") {
  struct Case {
    const char* name;
    std::string map;
    std::string action;
    std::string reason;
  };
  // A good map with one shader used by both surfaces; every case below alters a copy of it.
  MapContent content;
  content.shaders = {{"textures/mymap/wall", 0}};
  content.surfaceShaders = {0, 0};
  const std::string good = compiledMap(content);
  // Copies the good map and overwrites the 32-bit value at one byte offset.
  const auto changed = [&](std::size_t offset, std::int32_t value) {
    std::string bytes = good;
    setInt32(bytes, offset, value);
    return bytes;
  };
  const auto number = [](std::size_t value) { return std::to_string(value); };
  const std::string map = "could not read the map";
  // Three IBSP-sized surface records of 104 bytes give 3 × 104 = 312 bytes, which RBSP's 148-byte
  // records do not divide.
  MapContent rbspWithIbspSurfaces = rbspContent();
  rbspWithIbspSurfaces.surfaceSize = 104;
  rbspWithIbspSurfaces.shaders = content.shaders;
  rbspWithIbspSurfaces.surfaceShaders = {0, 0, 0};
  MapContent longName = content;
  // A name of 64 characters fills the 64-byte field and leaves no room for its NUL.
  longName.shaders = {{std::string(64, 'a'), 0}};
  MapContent badIndex = content;
  // Surface 1 names shader 1, but the map holds only shader 0.
  badIndex.surfaceShaders = {0, 1};
  MapContent openEntity = content;
  openEntity.entities = "{\n\"classname\" \"worldspawn\"\n";
  // The entity lump, with one byte beyond its text, is the last thing in the map. Its offset is
  // therefore the file size minus that length, and halving the file cuts it off. The "lump past
  // the end" case moves lump 13 to 1 << 24 = 16777216. The negative-length case checks only the
  // text before the offset.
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
  // Each bad map gives exactly one error; only its start is checked, so a reason can stop short of
  // the full message.
  forEachCase(cases, [](const Case& test) {
    const DataFolder folder(test.map, {{"textures/mymap/wall.tga", "wall"}}, {}, Base::None);
    const Discovery found = folder.discover();
    REQUIRE(found.errors.size() == 1);
    // The error is the action, then the map's path in quotes and a colon, then the reason.
    const std::string expectedStart = test.action + " \"" + folder.mapPath() + "\": " + test.reason;
    CHECK_MESSAGE(found.errors.front().starts_with(expectedStart), found.errors.front());
  });
}

TEST_CASE("bad scripts") {
  struct Case {
    const char* name;
    std::string script;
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
    // The map uses textures/mymap/x, so the script is read; wall.tga is the image the last script
    // maps.
    const DataFolder folder(mapUsing({"textures/mymap/x"}), {{"scripts/bad.shader", test.script}, {"wall.tga", "wall"}},
                            {}, Base::None);
    const Discovery found = folder.discover();
    // A script that reads cleanly is packed together with the image it maps.
    if (test.reason.empty()) {
      CHECK(found.errors == Lines());
      CHECK(entryPaths(found) == Lines{"scripts/bad.shader", "wall.tga"});
      return;
    }
    // The error names the script by its path in the source folder.
    CHECK(found.errors == Lines{"could not read the shader script \"" +
                                joinedPath(folder.sourceFolder(), "scripts/bad.shader") + "\": " + test.reason});
  });
}

// What the data folder holds under a name the map uses, that is no file to
// read or too large to, is an error naming it: never passed over for
// another file, nor called missing.
TEST_CASE("what cannot be read in the data folder is named, not passed over") {
  // The script is padded with 17 << 20 spaces, the same size as the huge script in the first test,
  // so it is refused for its size.
  const std::string tooLarge = kWall + std::string(17 << 20, ' ');
  const DataFolder folder(mapUsing({"textures/mymap/wall", "textures/mymap/pipe"}),
                          {{"scripts/mymap.shader", tooLarge}, {"textures/mymap/wall.tga", "shaderless image"}}, {},
                          Base::None);
  // makePipe gives std::nullopt where pipes cannot be made, so the expected lines below depend on
  // whether each one exists.
  const auto pipe = makePipe(folder.sourceFolder() + "/textures/mymap/pipe.tga");
  const auto pipedScript = makePipe(folder.sourceFolder() + "/scripts/piped.shader");
  const Discovery found = folder.discover();
  // In the data folder, an oversized script is an error, while in the base archive of the first
  // test it was only a warning.
  Lines expected{joinedPath(folder.sourceFolder(), "scripts/mymap.shader") + " is " + std::to_string(tooLarge.size()) +
                 " bytes, far more than any shader script, so it is not read"};
  if (pipedScript) expected.push_back(pipedScript->path + " is not a regular file, so it is not read");
  if (pipe) {
    // The error for a file that would be packed also names the map and the shader record, shader
    // 1, that asked for it.
    expected.push_back(pipe->path + " is not a regular file, so it is not packed (mymap.bsp: shader 1 " +
                       "\"textures/mymap/pipe\")");
  }
  CHECK(found.errors == expected);
  // Without a pipe, the pipe shader has no file at all, so it is listed as unresolved and marked
  // as possibly stock.
  CHECK(unresolvedNames(found) == (pipe ? Lines() : Lines{"textures/mymap/pipe (may be stock)"}));
}
