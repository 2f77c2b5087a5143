#include "WorkNameCheck.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "io/FileNameLimit.h"
#include "io/PathText.h"
#include "io/TemporaryFile.h"
#include "package/BuildPaths.h"
#include "text/Utf8.h"
#include "text/WindowsFileName.h"
#include "zip/PackageTemporaryNames.h"

namespace {

bool isControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// Every file name a build makes from the work name, with the folder it goes in:
// the build's lock, the staged files with the temporary files they are written
// through, and the package with its own.
std::vector<std::pair<std::string, std::string>> derivedNames(const std::string& appDir, const std::string& workName) {
  const std::string lock = buildLockPath(appDir, workName);
  std::vector<std::pair<std::string, std::string>> names{{parentFolder(lock), lastPathComponent(lock)}};
  for (const MemberLayout& layout : kPackageMembers) {
    const std::string staged = stagedPath(appDir, workName, layout.member);
    names.emplace_back(parentFolder(staged), lastPathComponent(staged));
    names.emplace_back(parentFolder(staged), TemporaryFile::nameFor(staged));
  }
  const std::string package = packagePath(appDir, workName);
  names.emplace_back(parentFolder(package), lastPathComponent(package));
  for (const std::string& name : packageTemporaryNames(package)) names.emplace_back(parentFolder(package), name);
  return names;
}

// The first character of valid UTF-8 text that lies past ASCII, or nothing.
std::optional<std::string_view> firstPastAscii(std::string_view text) {
  const auto pastAscii = [](char byte) { return (static_cast<unsigned char>(byte) & 0x80) != 0; };
  const std::size_t start = static_cast<std::size_t>(std::find_if(text.begin(), text.end(), pastAscii) - text.begin());
  if (start == text.size()) return std::nullopt;
  std::size_t end = start + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(start, end - start);
}

std::optional<std::string> lengthProblem(const std::string& appDir, const std::string& workName) {
  std::size_t longest = 0;
  std::size_t limit = SIZE_MAX;
  for (const auto& [folder, name] : derivedNames(appDir, workName)) {
    longest = std::max(longest, name.size());
    limit = std::min(limit, fileNameLimit(folder));
  }
  if (longest <= limit) return std::nullopt;
  return "is too long: the file names made from it need up to " + std::to_string(longest) +
         " bytes, and the file system allows " + std::to_string(limit);
}

}  // namespace

std::optional<std::string> workNameProblem(const std::string& appDir, std::string_view workName) {
  if (workName.empty()) return "is empty";
  if (workName == "." || workName == "..") return "names a folder, not a file";
  // Names are bytes to the system, but the package stores them as UTF-8.
  if (!isValidUtf8(workName)) return "is not valid UTF-8";
  for (const char32_t character : decodeUtf8(workName)) {
    if (character == '/' || character == '\\') return std::string("contains \"") + static_cast<char>(character) + "\"";
    if (isControl(character)) return "contains a control character";
  }
  // Every file the build writes bears the name, and so does the package a player saves.
  if (auto problem = windowsFileNameProblem(workName)) return *problem + "; Windows players cannot store its files";
  // The arena names the map in Windows-1252 and the package in UTF-8: past
  // ASCII the two differ, and the game would not find the map.
  if (const auto character = firstPastAscii(workName)) {
    return "contains \"" + std::string(*character) + "\"; the game loads only names in printable ASCII";
  }
  // A hidden staged file is one the duplicate rules never find.
  if (workName.starts_with('.')) return "starts with \".\", which hides its files";
  return lengthProblem(appDir, std::string(workName));
}

std::optional<std::string> workNameRefusal(const std::string& appDir, std::string_view workName) {
  const auto problem = workNameProblem(appDir, workName);
  if (!problem) return std::nullopt;
  return "Build refused: the work name \"" + std::string(workName) + "\" " + *problem + ".";
}
