// The zip component on its own: levels, what every reader sees, and the
// read-back that stands behind "Done.".
#include <doctest/doctest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "io/FileError.h"
#include "support/DiskFiles.h"
#include "support/DoctestCases.h"
#include "support/DoctestPrinting.h"
#include "support/OtherZipReaders.h"
#include "support/PackageEntries.h"
#include "support/RawZip.h"
#include "support/SampleFiles.h"
#include "support/Sha256.h"
#include "support/TemporaryFolder.h"
#include "zip/XZip.h"

namespace {

using Lines = std::vector<std::string>;

// Seeds the generator with a fixed 11, so each run packs the same bytes; each char takes the low
// byte of a 32-bit draw, and such data barely compresses, so the test expects it stored rather
// than deflated.
std::string randomBytes(std::size_t size) {
  std::mt19937 random(11);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Files to pack in a fresh folder, and where their package goes.
struct Inputs {
  // Writes the bytes into the fresh folder and returns the full path, which is what AddToArchive
  // takes as its source.
  std::string add(const std::string& name, std::string_view bytes) const {
    writeFile(folder.filePath(name), bytes);
    return folder.filePath(name);
  }
  // Declared before package on purpose: members are built in declaration order, and package's
  // initializer reads folder.
  TemporaryFolder folder;
  std::string package = folder.filePath("dm1.pk3");
};

// Returns the FileError message, or an empty string when the step does not throw, so a CHECK
// against an expected message fails in that case; any other exception propagates.
std::string failureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const FileError& error) {
    return error.what();
  }
  return {};
}

// Writes an archive in which names may repeat, as other zip tools let them.
// Each entry holds "old " and its name, stored or deflated.
void writeOldPackage(const std::string& path, const Lines& names, bool deflated = false) {
  // Entries keep the order and the repeats of names, so a name may appear more than once.
  std::vector<RawEntry> entries;
  for (const std::string& name : names) {
    const std::string bytes = "old " + name;
    // A deflated entry carries the compressed bytes and is marked as method 8, deflate in the zip
    // format, with its uncompressed text kept alongside.
    entries.push_back(deflated ? RawEntry(name, rawDeflated(bytes)).but([&](RawEntry& entry) {
      entry.method = 8;
      entry.inflated = bytes;
    })
                               : RawEntry(name, bytes));
  }
  writeFile(path, rawZip(entries));
}

using Damage = std::function<void(const std::string& path)>;

// Reads the whole file, lets the change edit it in memory and writes it back; the Damage returned
// runs only when called with a path.
Damage damageBytes(const std::function<void(std::string&)>& change) {
  return [change](const std::string& path) {
    std::string bytes = fileBytes(path);
    change(bytes);
    writeFile(path, bytes);
  };
}

const Damage kFlipDataByte = damageBytes([](std::string& bytes) { bytes[100] ^= 0x55; });  // in the first entry's data

// The real component, with the written archive damaged before it is read back.
class DamagingZip : public XZip {
 public:
  // With no argument, one data byte of the first entry is flipped.
  explicit DamagingZip(Damage damage = kFlipDataByte) : damage_(std::move(damage)) {}

 protected:
  // Runs between writing the archive and reading it back, so the read-back sees the damage.
  void archiveWritten(const std::string& path) override { damage_(path); }

 private:
  Damage damage_;
};

}  // namespace

TEST_CASE("every level makes a package every reader accepts") {
  struct Case {
    const char* name;
    int level;
    // In deflate entries, 4 (bit 2) marks fast, 2 (bit 1) maximum and 0 normal compression; the
    // level chosen decides which.
    int optionBits;  // general-purpose bits 1-2, as zip tools set them
    std::size_t mapSize;
  };
  // 9 << 20 is 9,437,184 bytes, against 300,000 for the single-stream cases.
  const Case cases[] = {
      {"CMP1", 1, 4, 300000},
      {"CMP6", 6, 0, 300000},
      {"CMP9", 9, 2, 300000},
      // Large enough to be deflated in parts, one per core, joined into one stream.
      {"CMP1, map in parts", 1, 4, 9 << 20},
      {"CMP9, map in parts", 9, 2, 9 << 20},
  };
  forEachCase(cases, [](const Case& test) {
    // Each case gets its own folder, so no package carries over between cases.
    const Inputs inputs;
    const PackageEntries expected{{"maps/dm1.bsp", mapBytes(test.mapSize, 5)},
                                  {"gfx/noise.jpg", randomBytes(20000)},
                                  {"scripts/empty.arena", ""}};
    XZip zip;
    zip.AddToArchive(inputs.add("dm1.bsp", expected.at("maps/dm1.bsp")), inputs.package, true, "maps/", test.level);
    zip.AddToArchive(inputs.add("noise.jpg", expected.at("gfx/noise.jpg")), inputs.package, true, "gfx/", test.level);
    zip.AddToArchive(inputs.add("empty.arena", ""), inputs.package, true, "scripts/", test.level);
    zip.Finish();

    // Every entry's bytes are compared, including the empty one.
    CHECK(readPackage(inputs.package) == expected);
    // Checked only when a result comes back.
    if (const auto accepted = unzipAccepts(inputs.package)) CHECK(*accepted);
    if (const auto inspected = inspectPackage(inputs.package)) {
      CHECK(inspected->at("first_bad_entry").is_null());
      for (const nlohmann::json& entry : inspected->at("entries")) {
        const std::string name = entry.at("name");
        CAPTURE(name);
        CHECK(entry.at("sha256") == sha256(expected.at(name)));
        if (name == "maps/dm1.bsp") {
          CHECK(entry.at("compress_type") == 8);
          // Masking with 6 keeps bits 1 and 2; they must agree in the central directory and the
          // local header.
          CHECK((entry.at("flag_bits").get<int>() & 6) == test.optionBits);
          CHECK((entry.at("local").at("flag_bits").get<int>() & 6) == test.optionBits);
          // The map must compress to under half its size.
          CHECK_LT(entry.at("compress_size").get<std::int64_t>(), entry.at("size").get<std::int64_t>() / 2);
        } else {
          // Deflate would make these larger: they are stored as they are.
          CHECK(entry.at("compress_type") == 0);
          CHECK(entry.at("compress_size") == entry.at("size"));
        }
      }
    }
    // The size in the text must match the file on disk, byte for byte.
    CHECK(zip.ResultText() ==
          "dm1.pk3 holds 3 entries, " + std::to_string(fileSize(inputs.package)) + " bytes, read back and checked");
  });
}

// Each pass replaces the map in the same package, so every size measured is of a package holding
// that one entry.
TEST_CASE("higher levels make smaller packages") {
  const Inputs inputs;
  const std::string map = inputs.add("dm1.bsp", mapBytes(400000, 6));
  std::map<int, std::uintmax_t> sizes;
  for (const int level : {1, 6, 9}) {
    XZip zip;
    zip.AddToArchive(map, inputs.package, true, "maps/", level);
    zip.Finish();
    sizes[level] = fileSize(inputs.package);
  }
  CHECK_LT(sizes[9], sizes[6]);
  CHECK_LT(sizes[6], sizes[1]);
}

// Before anything is added, the text says so.
TEST_CASE("nothing is written before Finish") {
  const Inputs inputs;
  XZip zip;
  CHECK(zip.ResultText() == "nothing added yet");
  zip.AddToArchive(inputs.add("dm1.bsp", "BSP data"), inputs.package, true, "maps/", 1);
  // AddToArchive only queues the file; the package appears on Finish.
  CHECK_FALSE(existsOnDisk(inputs.package));
  zip.Finish();
  CHECK(entryNames(readPackage(inputs.package)) == Lines{"maps/dm1.bsp"});
}

TEST_CASE("failed additions leave the package as it was") {
  const Inputs inputs;
  const std::string map = inputs.add("dm1.bsp", "BSP data");
  XZip first;
  first.AddToArchive(map, inputs.package, true, "maps/", 1);
  first.Finish();
  // Bytes of the good package, compared after each failure below.
  const std::string before = fileBytes(inputs.package);

  // Never written, so reading it fails.
  const std::string gone = inputs.folder.filePath("gone.bsp");
  CHECK(failureOf([&] { XZip().AddToArchive(gone, inputs.package, true, "maps/", 1); }) ==
        "could not read \"" + gone + "\": No such file or directory");
  // With replace false, a name already in the package is refused.
  CHECK(failureOf([&] { XZip().AddToArchive(map, inputs.package, false, "maps/", 1); }) ==
        "could not add \"" + map + "\" as \"maps/dm1.bsp\" to \"" + inputs.package + "\": File already exists");
  DamagingZip damaging;
  damaging.AddToArchive(inputs.add("e1.bsp", mapBytes(5000, 2)), inputs.package, true, "maps/", 1);
  CHECK(failureOf([&] { damaging.Finish(); }) ==
        "could not write \"" + inputs.package + "\": \"maps/e1.bsp\" read back damaged");
  CHECK(fileBytes(inputs.package) == before);
  // Only the three inputs and the package are there, so no temporary file was left behind.
  CHECK(filesBelow(inputs.folder.path()) == Lines{"dm1.bsp", "dm1.pk3", "e1.bsp"});
}

// Data that reads back wrong is damaged; an archive libzip cannot read says why.
TEST_CASE("the read-back tells damage from what cannot be read") {
  struct Case {
    const char* name;
    Damage damage;
    std::string reason;
  };
  const Case cases[] = {
      {"a flipped data byte", kFlipDataByte, "\"maps/e1.bsp\" read back damaged"},
      // A name length in the local header that puts the data past the archive's end.
      {"a broken local header", damageBytes([](std::string& bytes) { bytes.replace(26, 2, "\xff\xff"); }),
       "\"maps/e1.bsp\" could not be read back: Invalid argument"},
      {"cut short", damageBytes([](std::string& bytes) { bytes.resize(100); }),
       "it could not be read back: Not a zip archive"},
  };
  forEachCase(cases, [](const Case& test) {
    const Inputs inputs;
    DamagingZip damaging(test.damage);
    damaging.AddToArchive(inputs.add("e1.bsp", mapBytes(5000, 2)), inputs.package, true, "maps/", 1);
    CHECK(failureOf([&] { damaging.Finish(); }) == "could not write \"" + inputs.package + "\": " + test.reason);
    // The package did not exist before, and a failed Finish leaves none.
    CHECK_FALSE(existsOnDisk(inputs.package));
  });
}

TEST_CASE("replacing removes every twin of the name") {
  const Inputs inputs;
  // Besides an exact repeat, the twins include a backslash and upper-case spelling and a
  // mixed-case one; dm2.bsp and readme.txt are not twins.
  writeOldPackage(inputs.package,
                  {"maps/dm1.bsp", "readme.txt", "maps/dm1.bsp", "MAPS\\DM1.BSP", "Maps/Dm1.bsp", "maps/dm2.bsp"});
  XZip zip;
  zip.AddToArchive(inputs.add("dm1.bsp", "new map"), inputs.package, true, "maps/", 1);
  zip.Finish();
  const PackageEntries expected{
      {"readme.txt", "old readme.txt"}, {"maps/dm2.bsp", "old maps/dm2.bsp"}, {"maps/dm1.bsp", "new map"}};
  CHECK(readPackage(inputs.package) == expected);
  if (const auto accepted = unzipAccepts(inputs.package)) CHECK(*accepted);
}

TEST_CASE("a package with more entries than the game counts is refused") {
  const Inputs inputs;
  std::vector<RawEntry> entries;
  // 65,533 empty entries plus the three added make 65,536, one over the limit.
  for (int n = 0; n < 65533; ++n) entries.emplace_back("e/" + std::to_string(n), "");
  writeFile(inputs.package, rawZip(entries));
  const std::string before = fileBytes(inputs.package);
  XZip zip;
  for (const char* name : {"a.bsp", "b.jpg", "c.arena"}) {
    zip.AddToArchive(inputs.add(name, name), inputs.package, true, "x/", 1);
  }
  CHECK(failureOf([&] { zip.Finish(); }) ==
        "could not write \"" + inputs.package + "\": the game cannot read packages of more than 65535 entries");
  // The refusal comes before anything is written.
  CHECK(fileBytes(inputs.package) == before);
}

TEST_CASE("damage already in the package is named") {
  const Inputs inputs;
  const std::string text = "textures/x.tga holds a long text that deflates well, well, well, well";
  writeOldPackage(inputs.package, {text, "readme.txt"}, true);
  // Change a byte of the first entry's data, so it no longer matches its CRC.
  std::string bytes = fileBytes(inputs.package);
  // A local header is 30 bytes followed by the name, so with no extra field the data begins at 30
  // + text.size(); +4 flips a bit in the fifth byte of the deflated data.
  bytes[30 + text.size() + 4] ^= 0x10;
  writeFile(inputs.package, bytes);

  XZip zip;
  zip.AddToArchive(inputs.add("dm1.bsp", "new map"), inputs.package, true, "maps/", 1);
  zip.Finish();
  // Finish still succeeds; the damage is reported at the end of the result text.
  CHECK_MESSAGE(zip.ResultText().ends_with(", read back and checked, " + text + " was already damaged"),
                zip.ResultText());
  // Kept as it was: the package never loses what the user put there.
  CHECK(entryNames(readPackage(inputs.package)) == Lines{"maps/dm1.bsp", "readme.txt", text});
}

// Unlike the deflated damage above, here Finish throws.
TEST_CASE("stored damage that cannot be copied stops the build") {
  const Inputs inputs;
  writeOldPackage(inputs.package, {"textures/x.tga"});
  std::string bytes = fileBytes(inputs.package);
  // The entry is stored, so its text appears verbatim in the file.
  const std::size_t data = bytes.find("old textures/x.tga");
  REQUIRE(data != std::string::npos);
  // Changing "old" to "OLD" keeps the size but breaks the CRC.
  bytes.replace(data, 3, "OLD");
  writeFile(inputs.package, bytes);

  XZip zip;
  zip.AddToArchive(inputs.add("dm1.bsp", "new map"), inputs.package, true, "maps/", 1);
  CHECK(failureOf([&] { zip.Finish(); }) ==
        "could not write \"" + inputs.package + "\": its entry \"textures/x.tga\" is damaged and cannot be copied");
  // The package still holds the damaged bytes, untouched.
  CHECK(fileBytes(inputs.package) == bytes);
}
