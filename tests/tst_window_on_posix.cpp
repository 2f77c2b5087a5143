// Where a window on a POSIX system works when it may not write beside its
// program: the desktop's per-user data folder.
#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "io/PathText.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/EnvironmentVariable.h"
#include "support/GameFiles.h"
#include "support/MediaFiles.h"
#include "support/PackageEntries.h"
#include "support/StandInWindow.h"

// An installed window may not write beside itself: it works in the per-user
// folder instead, says so once after the banner, and its dialogs open there.
TEST_CASE("a read-only program folder gives way to the per-user folder") {
  struct Case {
    const char* name;
    std::string xdgDataHome;  // below the home folder; empty: unset
    std::string expected;
  };
  const Case cases[] = {{"XDG_DATA_HOME", "data", "data/cratewright"}, {"default", "", ".local/share/cratewright"}};
  forEachCase(cases, [](const Case& test) {
    const TemporaryFolder home;
    const ScopedEnvironmentVariable homeVariable("HOME", home.path());
    const ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME",
                                                 test.xdgDataHome.empty() ? "" : home.filePath(test.xdgDataHome));
    const TemporaryFolder installed;
    const TemporaryFolder inputs;
    writeFile(inputs.filePath("dm1.bsp"), loadableMap(200000));
    writeFile(inputs.filePath("shot.jpg"), jpegPicture(128, 96));
    makeReadOnly(installed.path());

    StandInWindow window(installed.path());
    window.pickMap(inputs.filePath("dm1.bsp"));
    window.pickScreenshot(inputs.filePath("shot.jpg"));
    window.handlers->Make_Script_Click();
    const std::string work = home.filePath(test.expected);
    REQUIRE(window.list.lines.size() > 8);
    CHECK(window.list.lines[7] ==
          "Working in \"" + work + "\": the program's folder \"" + installed.path() + "\" is not writable.");
    CHECK(window.list.lines[8] == "BSP file set.");
    CHECK(window.picker->shown.at(0).initDir == work);
    CHECK(window.buildLines().back() == "dm1.pk3 Done.");
    CHECK(readPackage(work + "/PK3/dm1.pk3").size() == 3);
    CHECK(isEmptyFolder(installed.path()));
  });
}

// Installed among the system's programs it never writes beside itself, even
// where it may (as root).
TEST_CASE("a system program folder gives way to the per-user folder") {
  const TemporaryFolder data;
  const ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME", data.path());
  const StandInWindow window("/usr/bin");
  const std::string work = data.filePath("cratewright");
  CHECK(window.handlers->state().App_Dir == work);
  REQUIRE(window.list.lines.size() > 7);
  CHECK_MESSAGE(window.list.lines[7].starts_with("Working in \"" + work + "\": the program's folder \"/usr/bin\" "),
                window.list.lines[7]);
  CHECK(std::filesystem::is_directory(fileSystemPath(work)));
}
