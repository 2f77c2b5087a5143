/*
 * Maps each finding code's name to the one sentence that explains it, for showing beside findings.
 * The table is a constexpr array of string_view pairs built from string literals, so it needs no
 * setup at run time, and every view it hands out stays valid for the whole program. Lookup is a
 * plain linear search in table order, which for a table this size costs little.
 */
#include "check/CodeMeanings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Meaning = std::pair<std::string_view, std::string_view>;

// The table of codes in docs/checking.md, in the same order.
constexpr std::array kMeanings{
    Meaning{"not-a-zip", "The file is no zip archive, or its central directory lies outside it."},
    Meaning{"unreadable", "The file could not be read at all; the system's reason says why."},
    Meaning{"zip-method", "An entry neither stored nor deflated, which the game cannot read."},
    Meaning{"zip-encrypted", "An encrypted entry, which the game cannot read."},
    Meaning{"zip64", "Zip64 records, which the game cannot read."},
    Meaning{"zip-local-header",
            "A local header that disagrees with the central directory; the game reads the local "
            "header."},
    Meaning{"zip-directory", "A damaged central directory."},
    Meaning{"zip-overlap", "An entry whose bytes are another entry's or the central directory's too."},
    Meaning{"zip-crc", "An entry whose bytes do not inflate to its size and CRC."},
    Meaning{"name-empty", "An entry with an empty name."},
    Meaning{"name-absolute", "An absolute name: the game never finds it, and unpacking it writes outside the folder."},
    Meaning{"name-dotdot", "A name holding \"..\": unpacking it writes outside the folder."},
    Meaning{"name-control", "A name holding control characters."},
    Meaning{"name-case", "Two entries of one package whose names differ only in case: the game loads either."},
    Meaning{"name-backslash", "A name holding \"\\\", which the game reads as \"/\" and other tools do not."},
    Meaning{"name-not-ascii", "A name holding bytes beyond ASCII, which systems spell differently."},
    Meaning{"name-too-long", "A name longer than the game can load."},
    Meaning{"name-windows",
            "A name Windows cannot store (a device name such as CON or COM1, a name ending in a dot or a space, or one "
            "of < > : \" | ? *): players on Windows cannot save the file."},
    Meaning{"map-unreadable", "A map the game does not load, or one far larger than any map could need."},
    Meaning{"map-no-arena", "No arena script names the map: the game's menus do not offer it."},
    Meaning{"map-no-levelshot", "The map has no levelshot: the game shows a placeholder."},
    Meaning{"levelshot-not-jpeg", "The levelshot .jpg is not a JPEG picture: the game shows none."},
    Meaning{"map-missing-file", "A custom file the map uses that no package and no base holds."},
    Meaning{"base-missing-file", "A file only one of the game's own shaders names, which the game lacks too."},
    Meaning{"map-files", "A name too long to load, or a model that cannot be read."},
    Meaning{"arena-quotes", "An odd number of double quotes on a line: the game misreads the rest of the script."},
    Meaning{"arena-unreadable", "An arena script the game misreads, or one far larger than any."},
    Meaning{"arena-no-map", "An arena without a \"map\" key: the game ignores it."},
    Meaning{"arena-unknown-map", "An arena naming a map no package and no base holds."},
    Meaning{"arena-duplicate", "A second arena for one map: the game lists the map twice."},
    Meaning{"same-file", "A file two packages hold: the later package's wins."},
    Meaning{"replaces-base", "A file of the same name as one of the game's own: one hides the other in every map."},
    Meaning{"same-shader", "A shader two script files define: the game uses only one of them."},
    Meaning{"shader-script", "A shader script the game cannot read, or one too large to read."},
    Meaning{"image-unreadable", "A picture the game's loader refuses: the game shows none."},
    Meaning{"image-size",
            "A picture whose sides are not powers of two, or more than 2048 pixels: the game "
            "resamples it, which blurs it and slows loading."},
    Meaning{"sound-unreadable", "A sound the game's loader refuses: the game plays silence."},
    Meaning{"package-code", "Program code, which runs on every player's machine: a map package must never carry it."},
    Meaning{"package-config", "A game configuration, which changes every player's game."},
    Meaning{"package-junk", "Another program's file, which every player downloads and the game never reads."},
};

}  // namespace

// Gives the sentence for code, or an empty view when no entry has that name. Since every name in
// the table is non-empty, an empty code also gives an empty view, and callers cannot tell that
// case from an unknown code.
std::string_view codeMeaning(std::string_view code) {
  // The projection compares code with each pair's first member only, and the search stops at the
  // first match, so if a name were listed twice the earlier sentence would win.
  const auto found = std::ranges::find(kMeanings, code, &Meaning::first);
  // The returned view points into a string literal, not into code, so it outlives the argument.
  return found == kMeanings.end() ? std::string_view() : found->second;
}
