// What only Windows has: text-mode traps, files held open by other programs,
// read-only attributes, drive letters and backslashes, long and non-ASCII paths.
#include <doctest/doctest.h>
#include <windows.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsFiles.h"
#include "inputs/WorkName.h"
#include "io/BuildLock.h"
#include "io/DiskFileSystem.h"
#include "io/FileBytes.h"
#include "io/FileError.h"
#include "io/FileStatus.h"
#include "io/FolderListing.h"
#include "io/PathText.h"
#include "io/RegularFile.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/TemporaryFolder.h"
#include "zip/XZip.h"

namespace {

// Bytes that text mode would alter: CR LF pairs, a lone CR, Ctrl+Z (0x1a), a NUL, then 3000 more
// Ctrl+Z bytes and a closing CR LF, 3011 in all. The explicit length 9 is needed because the first
// literal holds a NUL, where a plain string constructor would stop after 3 bytes.
const std::string kTextModeTraps = std::string("\r\n\x1a\0\r\x1a\n\n\r", 9) + std::string(3000, '\x1a') + "\r\n";

// The bytes of one entry, read by libzip.
std::string entryBytes(const std::string& package, const std::string& name) {
  // Reads the entry independently of XZip, so a fault in the package's own reader cannot hide one
  // in its writer; REQUIRE ends the test case if the package or the entry cannot be opened.
  int error = 0;
  zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
  REQUIRE(archive != nullptr);
  zip_stat_t stat;
  zip_stat_init(&stat);
  REQUIRE(zip_stat(archive, name.c_str(), 0, &stat) == 0);
  std::string bytes(stat.size, '\0');
  zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
  REQUIRE(entry != nullptr);
  // The buffer was sized from zip_stat, so a short read shows up as a count below stat.size.
  CHECK(zip_fread(entry, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size()));
  zip_fclose(entry);
  zip_close(archive);
  return bytes;
}

// Entries land under "maps/", the prefix entryBytes looks them up by; the package is read only
// after Finish.
void pack(const std::string& source, const std::string& package) {
  XZip zip;
  zip.AddToArchive(source, package, true, "maps/", 9);
  zip.Finish();
}

}  // namespace

TEST_CASE("bytes that text mode would change are read, copied and packed exactly") {
  TemporaryFolder folder;
  const std::string map = folder.filePath("traps.bsp");
  writeFile(map, kTextModeTraps);
  CHECK(readFileBytes(map) == kTextModeTraps);

  DiskFileSystem files;
  files.copyFile(map, folder.filePath("copy.bsp"));
  CHECK(fileBytes(folder.filePath("copy.bsp")) == kTextModeTraps);
  // copyFile must carry the source's modified time over as well as its bytes.
  CHECK(fileStatus(folder.filePath("copy.bsp")).modified == fileStatus(map).modified);
  files.writeAll(folder.filePath("written.bsp"), kTextModeTraps);
  CHECK(fileBytes(folder.filePath("written.bsp")) == kTextModeTraps);

  pack(map, folder.filePath("traps.pk3"));
  CHECK(entryBytes(folder.filePath("traps.pk3"), "maps/traps.bsp") == kTextModeTraps);
}

TEST_CASE("a package that another program holds open") {
  TemporaryFolder folder;
  const std::string map = folder.filePath("held.bsp");
  const std::string package = folder.filePath("held.pk3");
  writeFile(map, "first");
  pack(map, package);
  // The package holding "first"; the map is then rewritten so that any replacement would show as
  // "second".
  const std::string before = fileBytes(package);
  writeFile(map, "second");

  // doctest reruns the test case from the top for each SUBCASE, so each starts with a fresh folder
  // and a package built from "first". The second argument is the share mode, here none.
  SUBCASE("without sharing at all: the build is refused before it deflates anything") {
    HeldOpen holder(package, 0);
    CHECK(inUseProblem(package) == "is in use by another program");
  }
  SUBCASE("without letting others replace it: the build fails and changes nothing") {
    HeldOpen holder(package, FILE_SHARE_READ);
    CHECK(inUseProblem(package) == "is in use by another program");
    // pack must throw a FileError whose reason matches inUseProblem and whose message names the
    // package.
    try {
      pack(map, package);
      FAIL("the package was replaced while held open");
    } catch (const FileError& failure) {
      CHECK(failure.reason() == "is in use by another program");
      CHECK(std::string(failure.what()).find(package) != std::string::npos);
    }
    // A failed build leaves the old bytes, and no staging file stays behind beside them.
    CHECK(fileBytes(package) == before);
    CHECK(filesBelow(folder.path()) == std::vector<std::string>{"held.bsp", "held.pk3"});
  }
  // With no other holder, pack replaces the package, and the entry now holds the rewritten map.
  SUBCASE("held by nobody but the build, which reads it for the entries it keeps: the build replaces it") {
    pack(map, package);
    CHECK(entryBytes(package, "maps/held.bsp") == "second");
  }
  SUBCASE("marked read-only: it may not be replaced") {
    REQUIRE(::SetFileAttributesW(fileSystemPath(package).wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    CHECK(replaceProblem(package) == "is read-only");
    // The attribute is reset so that the temporary folder can delete the file when the test ends.
    REQUIRE(::SetFileAttributesW(fileSystemPath(package).wstring().c_str(), FILE_ATTRIBUTE_NORMAL));
  }
}

TEST_CASE("paths split as Windows users type them") {
  struct Case {
    const char* name;
    const char* path;
    const char* parent;
    const char* last;
  };
  // The parent keeps a root's separator ("C:\", "\\server\share\"), a drive-relative name keeps
  // its bare "C:", and a bare name has "." as its parent.
  const Case cases[] = {
      {"drive and backslashes", R"(C:\maps\dm1.bsp)", R"(C:\maps)", "dm1.bsp"},
      {"drive and slashes", "C:/maps/dm1.bsp", "C:/maps", "dm1.bsp"},
      {"mixed separators", R"(C:\mapping/maps\dm1.bsp)", R"(C:\mapping/maps)", "dm1.bsp"},
      {"relative with backslashes", R"(maps\dm1.bsp)", "maps", "dm1.bsp"},
      {"at a drive's root", R"(C:\dm1.bsp)", R"(C:\)", "dm1.bsp"},
      {"relative to a drive's folder", "C:dm1.bsp", "C:", "dm1.bsp"},
      {"on a share", R"(\\server\share\maps\dm1.bsp)", R"(\\server\share\maps)", "dm1.bsp"},
      {"at a share's root", R"(\\server\share\dm1.bsp)", R"(\\server\share\)", "dm1.bsp"},
      {"a bare name", "dm1.bsp", ".", "dm1.bsp"},
  };
  forEachCase(cases, [](const Case& each) {
    CHECK(parentFolder(each.path) == each.parent);
    CHECK(lastPathComponent(each.path) == each.last);
  });
}

TEST_CASE("paths past 260 characters and names in any script") {
  TemporaryFolder folder;
  std::string deep = folder.path();
  // Each part is a name and 70 "x"; "été" takes 5 bytes of UTF-8, so it adds 76 bytes with its
  // slash, and the four push the path well past 300 bytes.
  for (const char* part : {"été", "карта", "地图", "ελληνικά"}) deep += "/" + std::string(part) + std::string(70, 'x');
  REQUIRE(deep.size() > 300);
  DiskFileSystem files;
  files.makeFolders(deep + "/maps");
  const std::string map = deep + "/maps/deep.bsp";
  files.writeAll(map, kTextModeTraps);
  CHECK(readFileBytes(map) == kTextModeTraps);
  files.copyFile(map, deep + "/copy.bsp");
  CHECK(fileStatus(deep + "/copy.bsp").size == kTextModeTraps.size());
  pack(map, deep + "/long.pk3");
  // libzip is given the path in longPathForm, as the plain form is past 260 characters.
  CHECK(entryBytes(longPathForm(deep + "/long.pk3"), "maps/deep.bsp") == kTextModeTraps);

  // Called before the folder goes out of scope, so that the temporary folder can still remove the
  // deep tree.
  shortenForRemoval(folder, deep);
}

// The runtime's listing hands back another folder's names past 260
// characters; a "\\?\" path takes no "/" as a separator.
TEST_CASE("deep folders and \\\\?\\ paths are listed whole") {
  TemporaryFolder folder;
  std::string deep = folder.path();
  // Four parts of 80 letters, each with its slash, add 324 characters to the folder's path.
  for (int part = 0; part < 4; ++part) deep += "/" + std::string(80, static_cast<char>('a' + part));
  REQUIRE(deep.size() > 330);
  DiskFileSystem files;
  files.makeFolders(deep + "/maps/sub");
  for (const char* name : {"maps/one.bsp", "maps/sub/two.tga", "b.pk3", "a.pk3"})
    files.writeAll(deep + "/" + name, "x");
  std::string verbatim = R"(\\?\)" + utf8Path(std::filesystem::absolute(fileSystemPath(deep)));
  // A "\\?\" path takes only backslashes, so every "/" is replaced.
  std::replace(verbatim.begin(), verbatim.end(), '/', '\\');
  for (const std::string& path : {deep, verbatim}) {
    CAPTURE(path);
    // Names come back relative and with "/" for either form of the path; they are sorted because
    // the listing's order is not what is checked.
    std::vector<std::string> below = everyFileBelow(path);
    std::sort(below.begin(), below.end());
    CHECK(below == std::vector<std::string>{"a.pk3", "b.pk3", "maps/one.bsp", "maps/sub/two.tga"});
    CHECK(readFileBytes(path + "/maps/sub/two.tga") == "x");
    CHECK(joinedPath(path, "a.pk3") == systemPath(path) + "\\a.pk3");
  }
  try {
    listFolder(deep + "/none");
    FAIL("a folder that is not there was listed");
  } catch (const FileError& failure) {
    CHECK(failure.reason() == "No such file or directory");
  }
  shortenForRemoval(folder, deep);
}

TEST_CASE("a map picked by its 8.3 short name gives the long name as its work name") {
  TemporaryFolder folder;
  const std::string map = folder.filePath("long_abridged_name.BSP");
  writeFile(map, "IBSP");
  std::wstring shortPath(MAX_PATH, L'\0');
  // GetShortPathNameW returns the length it wrote, or 0 on failure, which leaves the string empty
  // for the REQUIRE below.
  shortPath.resize(::GetShortPathNameW(fileSystemPath(map).wstring().c_str(), shortPath.data(), MAX_PATH));
  REQUIRE(!shortPath.empty());
  const std::string shortName = utf8Path(shortPath);
  CAPTURE(shortName);
  // If the volume gives no distinct short name, the test stops here rather than passing without
  // testing anything.
  REQUIRE(lastPathComponent(shortName) != "long_abridged_name.BSP");
  CHECK(storedFileName(shortName) == "long_abridged_name.BSP");
  CHECK(workNameFromMapPath(shortName) == "long_abridged_name");
}

TEST_CASE("a build lock is held by one build at a time and removed after") {
  TemporaryFolder folder;
  const std::string path = folder.filePath("dm1.lock");
  {
    // A zero wait takes the free lock at once; the second take waits 100 ms and gets nullptr while
    // the first is held.
    const auto held = BuildLock::take(path, std::chrono::milliseconds(0));
    REQUIRE(held != nullptr);
    CHECK(BuildLock::take(path, std::chrono::milliseconds(100)) == nullptr);
  }
  // Leaving the block destroys the held lock, which removes its file, so the lock can be taken
  // again.
  CHECK_FALSE(pathExists(path));
  CHECK(BuildLock::take(path, std::chrono::milliseconds(0)) != nullptr);
}
