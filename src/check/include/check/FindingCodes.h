/*
 * Holds the closed list of finding kinds: a severity of error or warning, and a table in which
 * each code has its stable name, its severity, a meaning for players and, for two codes only, the
 * case in which an error becomes a warning. findingCode searches the table while compiling, so
 * each constant in codes is a reference to a row and a misspelt name never builds;
 * findingCodeNamed is the run-time lookup the report page uses to find a finding's meaning from
 * the name it stores. Findings carry only the name string, so renaming a row changes what scripts
 * reading the reports see.
 */
#pragma once

#include <array>
#include <string_view>

// How bad a finding is: an error means the game will misbehave, a warning
// that it may.
enum class Severity { Error, Warning };

// A kind of finding: its code, stable for scripts; how bad it is; and what it
// means for a player, in words for a reader who does not know the code.
struct FindingCode {
  // The string a Finding carries as its code, and what dropRepeatedFaults and findingCodeNamed
  // compare against.
  std::string_view name;
  // The severity Findings::add gives a finding of this code; an error is lowered only by
  // addMilder, in the milderWhen case.
  Severity severity;
  // Shown, escaped, beneath each finding of this code on the report page.
  std::string_view meaning;
  // The one case, if any, in which a finding of an error's code is only a
  // warning, e.g. "when the bytes are the same" (see Findings::addMilder).
  std::string_view milderWhen = {};
};

// Every code the check gives, in the order the documentation's table lists them.
// clang-format off
inline constexpr std::array kFindingCodes{
    FindingCode{"not-a-zip", Severity::Error, "The file is no zip archive, or its central directory lies outside it."},
    FindingCode{"unreadable", Severity::Error, "The file could not be read at all; the system's reason says why."},
    FindingCode{"zip-method", Severity::Error, "An entry neither stored nor deflated, which the game cannot read."},
    FindingCode{"zip-encrypted", Severity::Error, "An encrypted entry, which the game cannot read."},
    FindingCode{"zip64", Severity::Error, "Zip64 records, which the game cannot read."},
    FindingCode{"zip-local-header", Severity::Error,
                "A local header that disagrees with the central directory; the game reads the local header."},
    FindingCode{"zip-directory", Severity::Error, "A damaged central directory."},
    FindingCode{"zip-overlap", Severity::Error, "An entry whose bytes are another entry's or the central directory's too."},
    FindingCode{"zip-crc", Severity::Error, "An entry whose bytes do not inflate to its size and CRC."},
    FindingCode{"name-empty", Severity::Error, "An entry with an empty name."},
    FindingCode{"name-absolute", Severity::Error,
                "An absolute name: the game never finds it, and unpacking it writes outside the folder."},
    FindingCode{"name-dotdot", Severity::Error, "A name holding \"..\": unpacking it writes outside the folder."},
    FindingCode{"name-control", Severity::Error, "A name holding control characters."},
    FindingCode{"name-case", Severity::Error,
                "Two entries of one package whose names differ only in case: the game loads either."},
    FindingCode{"name-windows", Severity::Error,
                "A name Windows cannot store (a device name such as CON or COM1, a name ending in a dot or a space, "
                "or one of < > : \" | ? *): players on Windows cannot save the file."},
    FindingCode{"name-backslash", Severity::Warning,
                "A name holding \"\\\", which the game reads as \"/\" and other tools do not."},
    FindingCode{"name-not-ascii", Severity::Warning, "A name holding bytes beyond ASCII, which systems spell differently."},
    FindingCode{"name-too-long", Severity::Warning, "A name longer than the game can load."},
    FindingCode{"map-unreadable", Severity::Error, "A map the game does not load, or one far larger than any map could need."},
    FindingCode{"map-no-arena", Severity::Warning, "No arena script names the map: the game's menus do not offer it."},
    FindingCode{"map-no-levelshot", Severity::Warning, "The map has no levelshot: the game shows a placeholder."},
    FindingCode{"levelshot-not-jpeg", Severity::Error, "The levelshot .jpg is not a JPEG picture: the game shows none."},
    FindingCode{"image-unreadable", Severity::Error, "A picture the game's loader refuses: the game shows none."},
    FindingCode{"image-size", Severity::Warning,
                "A picture whose sides are not powers of two, or more than 2048 pixels: the game resamples it, which "
                "blurs it and slows loading."},
    FindingCode{"sound-unreadable", Severity::Error, "A sound the game's loader refuses: the game plays silence."},
    FindingCode{"package-code", Severity::Error,
                "Program code, which runs on every player's machine: a map package must never carry it."},
    FindingCode{"package-config", Severity::Warning, "A game configuration, which changes every player's game."},
    FindingCode{"package-junk", Severity::Warning,
                "Another program's file, which every player downloads and the game never reads."},
    FindingCode{"map-missing-file", Severity::Error, "A custom file the map uses that no package and no base holds."},
    FindingCode{"base-missing-file", Severity::Warning,
                "A file only one of the game's own shaders names, which the game lacks too."},
    FindingCode{"map-files", Severity::Error, "A name too long to load, or a model that cannot be read."},
    FindingCode{"arena-quotes", Severity::Error,
                "An odd number of double quotes on a line: the game misreads the rest of the script."},
    FindingCode{"arena-unreadable", Severity::Error, "An arena script the game misreads, or one far larger than any."},
    FindingCode{"arena-no-map", Severity::Error, "An arena without a \"map\" key: the game ignores it."},
    FindingCode{"arena-unknown-map", Severity::Error, "An arena naming a map no package and no base holds."},
    FindingCode{"arena-duplicate", Severity::Warning, "A second arena for one map: the game lists the map twice."},
    FindingCode{"same-file", Severity::Error, "A file two packages hold: the later package's wins.",
                "when the bytes are the same"},
    FindingCode{"replaces-base", Severity::Error,
                "A file of the same name as one of the game's own: one hides the other in every map.",
                "when the bytes are the same"},
    FindingCode{"same-shader", Severity::Warning, "A shader two script files define: the game uses only one of them."},
    FindingCode{"shader-script", Severity::Error, "A shader script the game cannot read, or one too large to read."},
};
// clang-format on

// The table's row of a code's name; a name not in the table stops the build.
consteval const FindingCode& findingCode(std::string_view name) {
  // A linear scan of the table; its names are distinct, so the row found is the only one with that
  // name.
  for (const FindingCode& code : kFindingCodes) {
    if (code.name == name) return code;
  }
  // Reaching a throw during constant evaluation is ill-formed, so a misspelt name fails to compile
  // rather than throwing when run.
  throw "no finding has this code";
}

// The table's row of a name, at run time: nullptr for a name not in it.
const FindingCode* findingCodeNamed(std::string_view name);

// The codes by name, for the checks and for whoever reads their findings.
namespace codes {
// Each constant is a reference to its row of kFindingCodes, bound while compiling; the checks pass
// these to Findings and read name, severity and meaning through them.
inline constexpr const FindingCode& kNotAZip = findingCode("not-a-zip");
// Also made for a folder of packages that cannot be listed: the folder's path stands as the
// package, with an empty entry.
inline constexpr const FindingCode& kUnreadable = findingCode("unreadable");
inline constexpr const FindingCode& kZipMethod = findingCode("zip-method");
inline constexpr const FindingCode& kZipEncrypted = findingCode("zip-encrypted");
inline constexpr const FindingCode& kZip64 = findingCode("zip64");
inline constexpr const FindingCode& kZipLocalHeader = findingCode("zip-local-header");
inline constexpr const FindingCode& kZipDirectory = findingCode("zip-directory");
inline constexpr const FindingCode& kZipOverlap = findingCode("zip-overlap");
// The one code dropRepeatedFaults keeps: other codes' findings with the same package, entry and
// message as one of these are removed.
inline constexpr const FindingCode& kZipCrc = findingCode("zip-crc");
inline constexpr const FindingCode& kNameEmpty = findingCode("name-empty");
inline constexpr const FindingCode& kNameAbsolute = findingCode("name-absolute");
inline constexpr const FindingCode& kNameDotDot = findingCode("name-dotdot");
inline constexpr const FindingCode& kNameControl = findingCode("name-control");
inline constexpr const FindingCode& kNameCase = findingCode("name-case");
inline constexpr const FindingCode& kNameWindows = findingCode("name-windows");
// The first warning in the table; every name code before it is an error.
inline constexpr const FindingCode& kNameBackslash = findingCode("name-backslash");
inline constexpr const FindingCode& kNameNotAscii = findingCode("name-not-ascii");
inline constexpr const FindingCode& kNameTooLong = findingCode("name-too-long");
inline constexpr const FindingCode& kMapUnreadable = findingCode("map-unreadable");
inline constexpr const FindingCode& kMapNoArena = findingCode("map-no-arena");
inline constexpr const FindingCode& kMapNoLevelshot = findingCode("map-no-levelshot");
inline constexpr const FindingCode& kLevelshotNotJpeg = findingCode("levelshot-not-jpeg");
// kImageUnreadable and kSoundUnreadable are errors, kImageSize only a warning; with readEveryEntry
// every picture and sound is checked while the packages are read.
inline constexpr const FindingCode& kImageUnreadable = findingCode("image-unreadable");
inline constexpr const FindingCode& kImageSize = findingCode("image-size");
inline constexpr const FindingCode& kSoundUnreadable = findingCode("sound-unreadable");
// kPackageCode is an error, while kPackageConfig and kPackageJunk below are warnings.
inline constexpr const FindingCode& kPackageCode = findingCode("package-code");
inline constexpr const FindingCode& kPackageConfig = findingCode("package-config");
inline constexpr const FindingCode& kPackageJunk = findingCode("package-junk");
// kMapMissingFile is an error; kBaseMissingFile, for a file only one of the base's shaders names,
// is only a warning.
inline constexpr const FindingCode& kMapMissingFile = findingCode("map-missing-file");
inline constexpr const FindingCode& kBaseMissingFile = findingCode("base-missing-file");
inline constexpr const FindingCode& kMapFiles = findingCode("map-files");
// The five arena codes match the cases checkArenas lists: misread quotes, a block with no map, a
// map held nowhere and a second arena for one map.
inline constexpr const FindingCode& kArenaQuotes = findingCode("arena-quotes");
inline constexpr const FindingCode& kArenaUnreadable = findingCode("arena-unreadable");
inline constexpr const FindingCode& kArenaNoMap = findingCode("arena-no-map");
inline constexpr const FindingCode& kArenaUnknownMap = findingCode("arena-unknown-map");
inline constexpr const FindingCode& kArenaDuplicate = findingCode("arena-duplicate");
// One of the two codes with a milderWhen: through addMilder, identical bytes in two packages make
// it a warning.
inline constexpr const FindingCode& kSameFile = findingCode("same-file");
// Like kSameFile, lowered to a warning when the package's file matches the base's byte for byte.
inline constexpr const FindingCode& kReplacesBase = findingCode("replaces-base");
// Only a warning, unlike the two file conflict codes above.
inline constexpr const FindingCode& kSameShader = findingCode("same-shader");
// Every row of the table has a constant here, forty in all, in the table's order.
inline constexpr const FindingCode& kShaderScript = findingCode("shader-script");
}  // namespace codes
