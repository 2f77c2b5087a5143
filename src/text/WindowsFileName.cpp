/*
 * Reports the first reason a single path component cannot be a Windows file name, checked in this
 * order: a byte below 0x20 or a reserved character, then a device stem, then a trailing dot or
 * space. Nothing is returned when none applies.
 */
#include "text/WindowsFileName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view kForbidden = "<>:\"/\\|?*";

std::string upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 name devices whatever
// extension follows them, and whatever spaces end the name before it.
std::optional<std::string> deviceNamed(std::string_view name) {
  // The stem is everything before the first dot, upper-cased, with trailing spaces cut: "aux .txt"
  // gives AUX.
  std::string stem = upper(name.substr(0, name.find('.')));
  // An all-space stem yields npos, and npos + 1 wraps to 0, so the stem is cleared.
  stem.erase(stem.find_last_not_of(' ') + 1);
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return stem;
  const bool numbered =
      stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
  if (numbered) return stem;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> windowsFileNameProblem(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return "contains a control character";
    if (kForbidden.find(c) != std::string_view::npos) return std::string("contains \"") + c + "\"";
  }
  if (const auto device = deviceNamed(name)) return "names the device \"" + *device + "\" on Windows";
  if (name.ends_with('.')) return "ends with \".\"";
  if (name.ends_with(' ')) return "ends with a space";
  return std::nullopt;
}
