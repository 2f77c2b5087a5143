// cratewright-pack.exe and cratewright-check.exe as Windows users run them:
// paths past 260 characters, "\\?\" paths in every path option, a package
// another program holds, names Windows cannot store and 8.3 short names.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowsFiles.h"
#include "io/DiskFileSystem.h"
#include "io/FileBytes.h"
#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/OutputLines.h"
#include "support/PackProgram.h"
#include "support/PackageEntries.h"
#include "support/RawZip.h"
#include "support/RunProgram.h"
#include "support/TemporaryFolder.h"
#include "support/TextLineEnds.h"

namespace {

using Lines = std::vector<std::string>;

// The path whole, with the prefix that lifts Windows' length limit.
std::string verbatim(const std::string& path) {
  // Windows takes a path after the "\\?\" prefix literally and does not resolve relative parts, so
  // the path is made absolute before the prefix goes on.
  return R"(\\?\)" + systemPath(utf8Path(std::filesystem::absolute(fileSystemPath(path))));
}

// The path with "/" between its folders (past a "\\?\" prefix), as scripts
// from elsewhere write it.
std::string withSlashes(std::string path) {
  // The first four characters are skipped so the prefix keeps its own backslashes: `\\?\C:\w\app`
  // becomes `\\?\C:/w/app`, while a plain `C:\w\app` becomes `C:/w/app`.
  std::replace(path.begin() + (path.starts_with(R"(\\?\)") ? 4 : 0), path.end(), '\\', '/');
  return path;
}

// A folder below the given one whose path is past 300 characters.
std::string deepBelow(const std::string& folder) {
  std::string deep = folder;
  // Four 80-character folder names add over 320 characters. The REQUIRE makes sure the total
  // passes 330, well beyond the 260-character limit, however short the starting folder is.
  for (const char part : {'a', 'b', 'c', 'd'}) deep = joinedPath(deep, std::string(80, part));
  REQUIRE(deep.size() > 330);
  return deep;
}

// Written through the program's own file layer, which reaches past 260 characters.
void writeDeepFile(const std::string& path, const std::string& bytes) {
  DiskFileSystem files;
  // The parent folders are made first, because the deep folders do not exist yet.
  files.makeFolders(parentFolder(path));
  files.writeAll(path, bytes);
}

// A data folder with a map drawing its own texture and one of the game's,
// its screenshot, and the game's archive in a folder of its own.
void writeMapData(const std::string& data, const std::string& base) {
  // The map uses two textures. The floor is written into the data folder, so the package should
  // carry it. The wall exists only inside the base archive, so the package should not.
  writeDeepFile(joinedPath(data, "maps/dm1.bsp"), mapUsing({"textures/dm1/floor", "textures/base/wall"}));
  writeDeepFile(joinedPath(data, "textures/dm1/floor.tga"), tgaPicture(2, 24, 4, 4));
  writeDeepFile(joinedPath(data, "shot.jpg"), jpegPicture(64, 64));
  writeDeepFile(joinedPath(base, "pak0.pk3"), rawZip({{"textures/base/wall.tga", tgaPicture(2, 24, 4, 4)}}));
}

// This is the exact entry list, in order, expected in dm1.pk3. The screenshot is stored as a
// levelshot, and scripts/dm1.arena is not among the data files, so the packer writes it. The
// game's wall texture is absent because --base supplies it.
const Lines kEntries = {"gfx/menus/levelshots/dm1.jpg", "maps/dm1.bsp", "scripts/dm1.arena", "textures/dm1/floor.tga"};

Lines entriesOf(const std::string& package) {
  Lines names;
  // The package is opened in its long-path form, so this also reads packages built deep below the
  // 260-character limit.
  for (const auto& [name, bytes] : readPackage(longPathForm(package))) names.push_back(name);
  return names;
}

// A path printed with "\" and then "/" in it, as in `C:\work\app/PK3/dm1.pk3`.
bool hasMixedSeparators(const std::string& text) {
  // For each backslash, the text up to the next space, quote or newline is searched for a "/". In
  // `wrote C:\work\app/PK3/dm1.pk3`, the run `\work\app/PK3/dm1.pk3` holds one, so the result is
  // true. When no delimiter follows, substr takes the rest of the text.
  for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1)) {
    const std::size_t end = text.find_first_of(" \"\n", at);
    if (text.substr(at, end - at).find('/') != std::string::npos) return true;
  }
  return false;
}

ProgramRun runCheck(const Lines& arguments) {
  // Line ends are normalized so the output can be compared with text ending in "\n".
  return withTextLineEnds(runProgram({.program = CHECK_PROGRAM, .arguments = arguments}));
}

}  // namespace

// Each case but the last passes one path option in its "\\?\" form and the others plain, for both
// programs. This isolates whichever option fails to accept the prefix.
TEST_CASE("every path option takes a \\\\?\\ path, and the programs print paths with \"\\\" alone") {
  struct Paths {
    std::string data, map, shot, base, app, html;
  };
  struct Case {
    const char* name;
    // Both path sets go to each lambda so a case can pick, option by option, which form a program
    // receives.
    std::function<Lines(const Paths& plain, const Paths& verbatim)> pack;
    std::function<Lines(const Paths& plain, const Paths& verbatim)> check;
  };
  const Case cases[] = {
      {"the map and the screenshot",
       [](const Paths& p, const Paths& v) { return Lines{"-C", p.app, "--assets", "--base", p.base, v.map, v.shot}; },
       [](const Paths& p, const Paths& v) {
         // Only this case hands the check program the package file itself. The others hand it the
         // PK3 folder.
         return Lines{"--base", p.base, v.app + "\\PK3\\dm1.pk3"};
       }},
      {"the folder built in (-C) and the checked folder",
       [](const Paths& p, const Paths& v) { return Lines{"-C", v.app, "--assets", "--base", p.base, p.map, p.shot}; },
       [](const Paths& p, const Paths& v) {
         return Lines{"--base", p.base, v.app + "\\PK3"};
       }},
      {"the data folder (--assets=)",
       [](const Paths& p, const Paths& v) {
         return Lines{"-C", p.app, "--assets=" + v.data, "--base", p.base, p.map, p.shot};
       },
       [](const Paths& p, const Paths&) {
         // The check program takes no data folder, so this case checks with plain paths only.
         return Lines{"--base", p.base, p.app + "\\PK3"};
       }},
      {"the game's files (--base)",
       [](const Paths& p, const Paths& v) { return Lines{"-C", p.app, "--assets", "--base", v.base, p.map, p.shot}; },
       [](const Paths& p, const Paths& v) {
         return Lines{"--base", v.base, p.app + "\\PK3"};
       }},
      {"the page (--html)",
       [](const Paths& p, const Paths&) { return Lines{"-C", p.app, "--assets", "--base", p.base, p.map, p.shot}; },
       [](const Paths& p, const Paths& v) {
         // The page is only an option of the check program, so packing here uses plain paths
         // alone.
         return Lines{"--html", v.html, "--base", p.base, p.app + "\\PK3"};
       }},
      {"every one at once, with \"/\" after the prefix",
       [](const Paths&, const Paths& v) {
         return Lines{"-C",
                      withSlashes(v.app),
                      "--assets=" + withSlashes(v.data),
                      "--base",
                      withSlashes(v.base),
                      withSlashes(v.map),
                      withSlashes(v.shot)};
       },
       [](const Paths&, const Paths& v) {
         return Lines{"--html", withSlashes(v.html), "--base", withSlashes(v.base), withSlashes(v.app) + "/PK3"};
       }},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    // The plain paths all sit under a fresh temporary folder, so cases do not share files.
    Paths plain{root.filePath("data"),          root.filePath("data/maps/dm1.bsp"),
                root.filePath("data/shot.jpg"), root.filePath("base"),
                root.filePath("app"),           root.filePath("page.html")};
    writeMapData(plain.data, plain.base);
    const Paths verbatimPaths{verbatim(plain.data), verbatim(plain.map), verbatim(plain.shot),
                              verbatim(plain.base), verbatim(plain.app), verbatim(plain.html)};

    const ProgramRun packed = pack(test.pack(plain, verbatimPaths), root.path());
    REQUIRE_MESSAGE(packed.status == 0, packed.out, packed.err);
    // Whichever form -C took, the package must land at the same plain location with the same
    // entries.
    CHECK(entriesOf(root.filePath("app/PK3/dm1.pk3")) == kEntries);
    // Both streams are searched, since a path may be printed on either.
    CHECK_MESSAGE(!hasMixedSeparators(packed.out + packed.err), packed.out, packed.err);

    const Lines checkArguments = test.check(plain, verbatimPaths);
    const ProgramRun checked = runCheck(checkArguments);
    CHECK_MESSAGE(checked.status == 0, checked.out, checked.err);
    CHECK(checked.out == "Checked 1 package, 1 map: 0 errors, 0 warnings.\n");
    CHECK_MESSAGE(!hasMixedSeparators(checked.out + checked.err), checked.out, checked.err);
    // Only the page case and the final case pass --html, and both pass it first. The page must
    // exist in exactly those cases.
    CHECK(existsOnDisk(plain.html) == (checkArguments.front() == "--html"));
  });
}

TEST_CASE("a data folder and a checked folder past 300 characters") {
  struct Case {
    const char* name;
    // This transform is applied to every path handed to the programs in the deep run. The shallow
    // reference run always gets plain paths.
    std::function<std::string(const std::string&)> given;
  };
  const Case cases[] = {
      {"as Windows writes it", [](const std::string& path) { return path; }},
      {"with \"/\"", withSlashes},
      {"as a \\\\?\\ path", verbatim},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    const std::string deep = deepBelow(root.path());
    const std::string data = joinedPath(deep, "data");
    const std::string base = joinedPath(deep, "base");
    writeMapData(data, base);
    // The same packages as a shallow folder's: two of the map, and one the check finds wanting.
    const ProgramRun packed =
        pack({"-C", test.given(joinedPath(deep, "app")), "--assets", "--base", test.given(base),
              test.given(joinedPath(data, "maps/dm1.bsp")), test.given(joinedPath(data, "shot.jpg"))},
             root.path());
    REQUIRE_MESSAGE(packed.status == 0, packed.out, packed.err);
    const std::string package = joinedPath(deep, "app/PK3/dm1.pk3");
    CHECK_MESSAGE(entriesOf(package) == kEntries, packed.out);

    // The shallow folder and the deep one receive the same three packages, a.pk3 and b.pk3 being
    // byte-for-byte copies of the built package.
    const std::string shallow = root.filePath("shallow");
    const std::string checked = joinedPath(deep, "checked");
    for (const std::string& folder : {shallow, checked}) {
      writeDeepFile(joinedPath(folder, "a.pk3"), readFileBytes(package));
      writeDeepFile(joinedPath(folder, "b.pk3"), readFileBytes(package));
      writeDeepFile(joinedPath(folder, "c.pk3"), rawZip({{"maps/c.bsp", mapUsing({"textures/c/x"})}}));
    }
    // The shallow run is the reference. The deep run must exit the same way and print the same
    // lines.
    const ProgramRun atTop = runCheck({"--base", base, shallow});
    const ProgramRun deepDown = runCheck({"--base", test.given(base), test.given(checked)});
    REQUIRE_MESSAGE(atTop.status == 1, atTop.out, atTop.err);
    CHECK(deepDown.status == atTop.status);
    // Each line of the shallow folder's, its packages named in the deep one.
    Lines expected;
    for (std::string line : outputLines(atTop.out)) {
      for (const auto& [from, to] :
           {std::pair{shallow, systemPath(test.given(checked))}, std::pair{base, systemPath(test.given(base))}}) {
        // The search resumes after the inserted text, because the replacement may contain what it
        // replaced. A base of `C:\t\base` becomes `\\?\C:\t\base` in the verbatim case, and
        // rescanning from the same place would never end.
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
          line.replace(at, from.size(), to);
        }
      }
      expected.push_back(line);
    }
    CHECK(outputLines(deepDown.out) == expected);
    // The deep output must name the failing package, so matching lines cannot hide a check that
    // skipped it.
    CHECK(deepDown.out.find("c.pk3") != std::string::npos);

    shortenForRemoval(root, deep);
  });
}

TEST_CASE("a package another program holds with no sharing is refused before anything is staged") {
  const TemporaryFolder root;
  writeMapData(root.filePath("data"), root.filePath("base"));
  const Lines arguments{"-C",
                        root.filePath("app"),
                        "--assets",
                        "--base",
                        root.filePath("base"),
                        root.filePath("data/maps/dm1.bsp"),
                        root.filePath("data/shot.jpg")};
  // The first build produces the package that the second build will find held.
  REQUIRE(pack(arguments, root.path()).status == 0);
  const std::string package = root.filePath("app/PK3/dm1.pk3");
  const std::string before = fileBytes(package);

  ProgramRun refused;
  {
    // The holder lives only inside this block, so the package is released again before its bytes
    // are compared.
    const HeldOpen holder(package, 0);
    refused = pack(arguments, root.path());
  }
  CHECK(refused.status == 1);
  // Standard error must hold this one line and nothing more.
  CHECK(outputLines(refused.err) ==
        Lines{"Build refused: cannot replace the package \"" + package + "\": is in use by another program."});
  const Lines log = outputLines(refused.out);
  // With no "Caching" or "Packing" line in the log, the refusal came before any work was staged.
  CHECK(std::none_of(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("Caching") || line.starts_with("Packing");
  }));
  // The held package must be left byte-for-byte as the first build wrote it.
  CHECK(fileBytes(package) == before);
}

TEST_CASE("work names Windows cannot store, capital extensions and 8.3 short names") {
  struct Case {
    const char* name;
    std::string mapFile;  // in the data folder's maps folder
    Lines nameOption;
    std::string package;  // written in PK3, or empty
    std::string refusal;  // the line on standard error, or empty
  };
  const std::string cannotStore = "; Windows players cannot store its files.";
  const Case cases[] = {
      {"a device",
       "dm1.bsp",
       {"-n", "aux"},
       "",
       "the work name \"aux\" names the device \"AUX\" on Windows" + cannotStore},
      {"a device in capitals",
       "dm1.bsp",
       {"-n", "NUL"},
       "",
       "the work name \"NUL\" names the device \"NUL\" on Windows" + cannotStore},
      {"a numbered device",
       "dm1.bsp",
       {"-n", "COM1"},
       "",
       "the work name \"COM1\" names the device \"COM1\" on Windows" + cannotStore},
      {"a printer",
       "dm1.bsp",
       {"-n", "LPT1"},
       "",
       "the work name \"LPT1\" names the device \"LPT1\" on Windows" + cannotStore},
      {"a device with an extension",
       "dm1.bsp",
       {"-n", "con.x"},
       "",
       "the work name \"con.x\" names the device \"CON\" on Windows" + cannotStore},
      {"a question mark", "dm1.bsp", {"-n", "a?b"}, "", "the work name \"a?b\" contains \"?\"" + cannotStore},
      {"a star", "dm1.bsp", {"-n", "a*b"}, "", "the work name \"a*b\" contains \"*\"" + cannotStore},
      {"a less-than sign", "dm1.bsp", {"-n", "a<b"}, "", "the work name \"a<b\" contains \"<\"" + cannotStore},
      {"a bar", "dm1.bsp", {"-n", "a|b"}, "", "the work name \"a|b\" contains \"|\"" + cannotStore},
      {"an extension in capitals", "DM1.BSP", {}, "DM1.pk3", ""},
      {"a short name", "long_abridged_name.BSP", {}, "long_abridged_name.pk3", ""},
  };
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder root;
    writeFile(root.filePath("shot.jpg"), jpegPicture(64, 64));
    makeFolders(root.filePath("maps"));
    std::string map = root.filePath("maps/" + test.mapFile);
    writeFile(map, mapUsing({"textures/base/wall"}));
    // An 8.3 name is at most 12 characters, so only longer map names are swapped for their short
    // form. "long_abridged_name.BSP" has 22 characters, while "DM1.BSP" has 7.
    if (test.mapFile.size() > 12) {
      std::wstring shortPath(MAX_PATH, L'\0');
      // GetShortPathNameW returns the length written without its terminator, or 0 on failure.
      // Resizing to that value drops the trailing NULs, and on failure it leaves an empty string
      // for the REQUIRE below.
      shortPath.resize(::GetShortPathNameW(fileSystemPath(map).wstring().c_str(), shortPath.data(), MAX_PATH));
      REQUIRE(!shortPath.empty());
      map = utf8Path(shortPath);
      // The "~" shows the program is handed the short name. The expected package name shows it
      // packs under the long one.
      REQUIRE(lastPathComponent(map).find('~') != std::string::npos);
    }
    Lines arguments{"-C", root.filePath("app")};
    arguments.insert(arguments.end(), test.nameOption.begin(), test.nameOption.end());
    arguments.insert(arguments.end(), {map, root.filePath("shot.jpg")});
    const ProgramRun run = pack(arguments, root.path());
    if (test.refusal.empty()) {
      CHECK_MESSAGE(run.status == 0, run.err);
      // The map's stem keeps its capitals while the package takes a lower-case extension, so
      // "DM1.BSP" yields "DM1.pk3".
      CHECK(filesBelow(root.filePath("app/PK3")) == Lines{test.package});
    } else {
      CHECK(run.status == 1);
      CHECK(outputLines(run.err) == Lines{"Build refused: " + test.refusal});
      // A refused name must leave no trace, not even the app folder.
      CHECK(!existsOnDisk(root.filePath("app")));
    }
  });
}
