// Project files as mappers pass them around: what one may name, and what a
// key left out stands for. The window and cratewright-pack open them through
// the same reading, so a project refused here is refused by both.
#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "io/DiskFileSystem.h"
#include "io/PathText.h"
#include "projectfile/ProjectFile.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/FileStarts.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/SymbolicLink.h"
#include "support/TemporaryFolder.h"

namespace {

// A mapper's folder with a map, its screenshot and a note, and a project file
// in it naming `map` and `screenshot` as given.
struct ProjectFolder {
  // Each case builds its own ProjectFolder, so each starts from these three files with no project
  // file left by an earlier case; the notes file is plain text, there to be named as a map and
  // refused for its kind.
  ProjectFolder() {
    writeTree(root.path(), {{"maps/dm1.bsp", mapUsing({"textures/base/wall"})},
                            {"shot.jpg", jpegPicture(16, 16)},
                            {"notes.txt", "root:x:0:0:root:/root:/bin/bash\n"}});
  }
  // Each call rewrites dm1.cwproj from scratch and reads it back from disk; `rest` goes between
  // the version line and "[files]", so a bare key in it stays top-level and a section it opens
  // ends where "[files]" begins.
  ProjectRead read(const std::string& map, const std::string& screenshot, const std::string& rest = "") const {
    writeFile(project(), "version = 1\n" + rest + "[files]\nmap = '" + map + "'\nscreenshot = '" + screenshot + "'\n");
    return readProjectFile(project(), DiskFileSystem());
  }
  // The project sits at the folder's top beside maps/, so "maps/dm1.bsp" and "shot.jpg" name files
  // that exist relative to it.
  std::string project() const { return root.filePath("dm1.cwproj"); }

  // Every relative path a case names resolves against this folder.
  TemporaryFolder root;
};

}  // namespace

// An empty refusal means the read must succeed. Any other refusal means the read must throw
// ProjectFileError, and its reason must hold both the refusal text and the project's own path.
TEST_CASE("a project names only files of its own folder, or in full, of the kind they stand for") {
  struct Case {
    const char* name;
    std::string map;
    std::string screenshot;
    std::string refusal;  // what the reason says after the project's path or the file's; "" when it opens
  };
  // A second folder outside the project's one, so a case can name a file in full: a map there
  // opens, and a text file there is still refused for its kind.
  const TemporaryFolder elsewhere;
  writeFile(elsewhere.filePath("passwd"), "root:x:0:0:root:/root:/bin/bash\n");
  writeFile(elsewhere.filePath("dm2.bsp"), mapUsing({}));
  const Case cases[] = {
      {"its own files", "maps/dm1.bsp", "shot.jpg", ""},
      {"a map elsewhere, named in full", elsewhere.filePath("dm2.bsp"), "shot.jpg", ""},
      {"a way in and back", "maps/../maps/dm1.bsp", "./shot.jpg", ""},
      {"a map that climbs out", "../../../../../../etc/passwd", "shot.jpg",
       " names the map \"../../../../../../etc/passwd\", which lies outside its folder; a project's relative paths "
       "stay inside it"},
      {"a screenshot that climbs out after going in", "maps/dm1.bsp", "maps/../../shot.jpg",
       " names the screenshot \"maps/../../shot.jpg\", which lies outside its folder"},
      {"a text file as the map", "notes.txt", "shot.jpg",
       " names is a text file, not a compiled map the game can load"},
      {"a text file elsewhere as the map", elsewhere.filePath("passwd"), "shot.jpg",
       " names is a text file, not a compiled map the game can load"},
      {"a map as the screenshot", "maps/dm1.bsp", "maps/dm1.bsp",
       " names is a compiled map, not a JPEG picture; the game shows levelshots only as JPEG"},
      {"a map that is not there", "maps/gone.bsp", "shot.jpg", " names cannot be read: No such file or directory"},
  };
  forEachCase(cases, [](const Case& test) {
    const ProjectFolder folder;
    if (test.refusal.empty()) {
      const ProjectRead read = folder.read(test.map, test.screenshot);
      // Only the text after the last '/' is compared, since the read hands back a resolved path;
      // for "maps/../maps/dm1.bsp", rfind gives 12 and the check is for "dm1.bsp".
      CHECK(read.project.map.ends_with(test.map.substr(test.map.rfind('/') + 1)));
      // The screenshot may be given as "./shot.jpg", so only its file name is checked.
      CHECK(read.project.screenshot.ends_with("shot.jpg"));
      return;
    }
    try {
      folder.read(test.map, test.screenshot);
      // Reached only when no ProjectFileError was thrown, which makes the case fail.
      FAIL("the project was opened");
    } catch (const ProjectFileError& refused) {
      const std::string reason = refused.what();
      // On a mismatch the whole reason is printed, so a changed wording shows in the output.
      CHECK_MESSAGE(reason.find(test.refusal) != std::string::npos, reason);
      // The reason must also name the project file, not only the file it refers to.
      CHECK_MESSAGE(reason.find(folder.project()) != std::string::npos, reason);
    }
  });
}

// The minimal project gives only the two paths. The work name comes from the map's file name
// without ".bsp", and the arena map name follows it. The description comes from kStartArenaFields,
// and the level defaults to 1.
TEST_CASE("a key left out takes what the window would have") {
  const ProjectFolder folder;
  const Project minimal = folder.read("maps/dm1.bsp", "shot.jpg").project;
  CHECK(minimal.workName == "dm1");
  CHECK(minimal.fields.mapname == "dm1");  // as picking the map names it
  CHECK(minimal.fields.mapdes == kStartArenaFields.mapdes);
  CHECK(minimal.level == 1);

  // A top-level work_name with no [arena] map_name becomes the arena's map name too.
  const Project named = folder.read("maps/dm1.bsp", "shot.jpg", "work_name = 'crate_yard'\n").project;
  CHECK(named.fields.mapname == "crate_yard");
  // An [arena] map_name sets only the arena field; the work name is still taken from the map.
  const Project arena = folder.read("maps/dm1.bsp", "shot.jpg", "[arena]\nmap_name = 'yard'\n").project;
  CHECK(arena.workName == "dm1");
  CHECK(arena.fields.mapname == "yard");
}

// parseProjectFile reads the text as given, with no disk. The reason must equal the quoted name
// followed by the refusal, so each case pins the exact line and column where reading stops.
TEST_CASE("a project too deep or too large for the reader is refused before it is parsed") {
  struct Case {
    const char* name;
    std::string text;
    std::string refusal;  // after the project's path
  };
  // This is a single key 40,000 characters long, with no nesting at all; the end of the test uses
  // it to show that length alone is not refused.
  const std::string deepHeader = "[" + std::string(40'000, 'a') + "]";
  std::string dotted = "[a";
  // The header becomes "[a" followed by 40,000 ".a". The k-th dot sits at column 2k+1, so the
  // expected column 67 is the 33rd dot.
  for (int level = 0; level < 40'000; ++level) dotted += ".a";
  const Case cases[] = {
      {"40,000 dotted header levels", "version = 1\n" + dotted + "]\n",
       " line 2, column 67: joins more than 32 keys with dots on one line; a project needs a few"},
      {"arrays inside arrays", "version = 1\nx = " + std::string(100'000, '[') + "\n",
       " line 2, column 37: opens more than 32 tables or arrays inside one another; a project needs a few"},
      {"inline tables across lines", "version = 1\nx = [\n" + std::string(40, '{') + "\n",
       " line 3, column 32: opens more than 32 tables or arrays inside one another; a project needs a few"},
      {"larger than a project", "version = 1\n#" + std::string(1 << 20, 'x') + "\n",
       " line 1, column 1: the text is larger than a project file can be (over 1 MiB)"},
  };
  forEachCase(cases, [](const Case& test) {
    try {
      parseProjectFile(test.text, "deep.cwproj");
      FAIL("the project was opened");
    } catch (const ProjectFileError& refused) {
      // Exact equality, so a shift in the reported column fails the case.
      CHECK(std::string(refused.what()) == "\"deep.cwproj\"" + test.refusal);
    }
  });
  // What only looks deep, inside strings and comments, and a long key, is read.
  const std::string inStrings = "version = 1\nwork_name = \"" + std::string(100, '[') + "\" # " +
                                std::string(100, '.') + "\n[arena]\nscript = '''\n" + std::string(100, '{') +
                                "\n'''\n" + deepHeader + "\n";
  // A string, a comment and a multi-line literal hold more brackets, dots and braces than the
  // limits allow. The text is read anyway, so depth is counted only outside quotes and comments.
  // The work name comes back holding its 100 brackets.
  CHECK(parseProjectFile(inStrings, "deep.cwproj").project.workName == std::string(100, '['));
}

TEST_CASE("a project's relative path may not lead out of its folder through a link" *
          doctest::skip(!canMakeSymbolicLinks())) {
  const ProjectFolder folder;
  const TemporaryFolder elsewhere;
  writeTree(elsewhere.path(), {{"maps/secret.bsp", mapUsing({})}});
  // "link" points at the other folder. "link/maps/secret.bsp" has no "..", so only resolving the
  // link shows that it leads outside.
  makeSymbolicLink(elsewhere.path(), folder.root.filePath("link"));
  // "inner" points back at the project's own maps folder, so the links themselves are not refused.
  makeSymbolicLink(folder.root.filePath("maps"), folder.root.filePath("inner"));
  try {
    folder.read("link/maps/secret.bsp", "shot.jpg");
    FAIL("the project was opened");
  } catch (const ProjectFileError& refused) {
    CHECK(std::string(refused.what()).find("names the map \"link/maps/secret.bsp\", which lies outside its folder") !=
          std::string::npos);
  }
  // A link that stays inside is followed.
  CHECK(folder.read("inner/dm1.bsp", "shot.jpg").project.map.ends_with("dm1.bsp"));
}

// The file reads back exactly what was saved, whatever the texts hold.
TEST_CASE("texts read back as saved") {
  struct Case {
    const char* name;
    std::string script;
    std::string description;
  };
  const Case cases[] = {
      {"plain", "{\nmap \"dm1\"\n}", "Description"},
      {"leading line break", "\n{\n}\n", "x"},
      {"triple quotes", "a '''b''' \"\"\"c\"\"\"\n", "it's \"quoted\""},
      {"tabs, CR and backslashes", "a\tb\rc\\d\\\n", "back\\slash"},
      {"control characters", std::string("a\x01\x7f") + "b", "c\x1b"},
      {"beyond ASCII", "caf\u00e9 \u6f22 \U0001F600\n", "\u20ac"},
      {"empty", "", ""},
  };
  // Absolute on each system: on Windows, with the drive it is read on.
  const auto absolute = [](const std::string& path) {
    // The path goes to the file system's form, is made absolute there, and comes back as UTF-8
    // text.
    return utf8Path(std::filesystem::absolute(fileSystemPath(path)));
  };
  const std::string projectPath = absolute("/work/p.cwproj");
  forEachCase(cases, [&](const Case& test) {
    // The map path holds a single quote and double quotes, so the written text must carry both and
    // read them back unchanged; the screenshot is left empty.
    Project project{.map = absolute("/maps/it's \"odd\".bsp"),
                    .screenshot = {},
                    .workName = "dm1",
                    .fields = {"dm1", test.description, "dm"},
                    .arenaText = test.script,
                    .level = 9,
                    .deleteDuplicates = true,
                    .packCustomFiles = true};
    // The text is written and then parsed in memory, under the same project path, so the paths
    // pass through the same folder on both sides.
    const std::string text = projectFileText(project, projectPath);
    const ProjectRead read = parseProjectFile(text, projectPath);
    // Only CR LF pairs are taken for line breaks; a lone CR stays.
    for (std::size_t at = project.arenaText.find("\r\n"); at != std::string::npos;
         at = project.arenaText.find("\r\n", at)) {
      // Only the CR of each CR LF pair is dropped from the expected copy; "a\r\nb" becomes "a\nb".
      // The search resumes at `at`, which now holds the '\n', so a lone CR is kept.
      project.arenaText.erase(at, 1);
    }
    // The whole Project is compared, and the saved text is printed on a mismatch.
    CHECK_MESSAGE(read.project == project, text);
    // The reader must know every key the writer emits.
    CHECK(read.unknownKeys.empty());
  });
}

TEST_CASE("a text that is not UTF-8 cannot be saved") {
  // A byte 0xE9 with no continuation bytes after it is not UTF-8, so saving is refused rather than
  // writing the byte.
  const Project project{.map = "/maps/caf\xe9.bsp"};
  CHECK_THROWS_WITH_AS(projectFileText(project, "/work/p.cwproj"),
                       "the map path is not UTF-8 text, which a project file cannot hold", ProjectFileError);
}
