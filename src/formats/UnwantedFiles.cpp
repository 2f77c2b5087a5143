/*
 * Sorts a package entry name into code, configuration, junk or none, and gives the words for why
 * each kind must stay out. unwantedKind checks in a fixed order and the first match wins: a junk
 * folder anywhere on the path, then code, then configuration, then junk files. The tables hold
 * lower-case names matched exactly, so the key must already be in nameKey form. Because the folder
 * check runs first, "__macosx/x.dll" counts as Junk, not Code.
 */
#include "formats/UnwantedFiles.h"

#include <algorithm>
#include <array>

#include "formats/AssetNames.h"

namespace {

using namespace std::string_view_literals;

// Folders other programs leave: a Mac's archiver, and source control.
constexpr std::array kJunkFolders{"__macosx"sv, ".git"sv, ".svn"sv, ".hg"sv, ".bzr"sv, "cvs"sv};
// Files of image browsers and editors, and backups.
constexpr std::array kJunkFiles{"thumbs.db"sv, "desktop.ini"sv, ".ds_store"sv};
constexpr std::array kJunkExtensions{".psd"sv, ".xcf"sv, ".bak"sv};
constexpr std::array kCodeExtensions{".qvm"sv, ".dll"sv, ".so"sv, ".dylib"sv, ".exe"sv, ".bat"sv, ".cmd"sv, ".sh"sv};

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& choices) {
  return std::ranges::find(choices, text) != choices.end();
}

bool inJunkFolder(std::string_view key) {
  // Only parts followed by a '/' are folders. "a/.git/b" matches at its second part, while a file
  // named ".git" does not.
  for (std::size_t slash; (slash = key.find('/')) != std::string_view::npos; key.remove_prefix(slash + 1)) {
    if (isOneOf(key.substr(0, slash), kJunkFolders)) return true;
  }
  return false;
}

}  // namespace

Unwanted unwantedKind(std::string_view key) {
  if (inJunkFolder(key)) return Unwanted::Junk;
  // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole key is the file name.
  const std::string_view file = key.substr(key.rfind('/') + 1);
  const std::string_view extension = extensionOf(file);
  // Anything under vm/ counts as code, whatever its extension.
  if (key.starts_with("vm/") || isOneOf(extension, kCodeExtensions)) return Unwanted::Code;
  if (extension == ".cfg") return Unwanted::Config;
  if (isOneOf(file, kJunkFiles) || isOneOf(extension, kJunkExtensions) || file.ends_with('~')) {
    return Unwanted::Junk;
  }
  return Unwanted::None;
}

std::string_view unwantedReason(Unwanted kind) {
  switch (kind) {
    case Unwanted::Code:
      return "it is program code, which a map package must never carry: it runs on every player's machine";
    case Unwanted::Config:
      return "it is a game configuration, which a map package must never carry: it changes every player's game";
    case Unwanted::Junk:
      return "it is another program's file, which the game never reads and every player downloads";
    case Unwanted::None:
      break;
  }
  // Unwanted::None has no reason and gets an empty view.
  return {};
}
