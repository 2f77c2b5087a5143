#include "package/WorkNameCheck.h"

#include "package/Utf8.h"

namespace {

bool isControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

}  // namespace

std::optional<std::string> workNameProblem(std::string_view workName) {
  if (workName.empty()) return "is empty";
  if (workName == "." || workName == "..") return "names a folder, not a file";
  for (const char32_t character : decodeUtf8(workName)) {
    if (character == '/' || character == '\\') return std::string("contains \"") + static_cast<char>(character) + "\"";
    if (isControl(character)) return "contains a control character";
  }
  return std::nullopt;
}

std::optional<std::string> workNameRefusal(std::string_view workName) {
  const auto problem = workNameProblem(workName);
  if (!problem) return std::nullopt;
  return "Build refused: the work name \"" + std::string(workName) + "\" " + *problem + ".";
}
