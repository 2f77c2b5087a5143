/*
 * Checks a chosen map or screenshot by its first bytes alone. It reads up to kSniffedBytes, then
 * tests for a compiled-map header or a JPEG start, depending on the role. Any problem becomes one
 * warning whose reason also reads on its own, and a file that cannot be read is flagged apart from
 * one of the wrong kind.
 */
#include "inputs/InputCheck.h"

#include "formats/FileKind.h"
#include "formats/CompiledMap.h"
#include "io/Descriptor.h"
#include "io/FileError.h"
#include "io/RegularFile.h"

namespace {

// A file's first bytes, or the reason they cannot be read.
struct FirstBytes {
  std::string bytes;
  std::optional<std::string> unreadable;
};

FirstBytes firstBytesOf(const std::string& path) {
  auto opened = tryOpenRegularFile(path);
  // tryOpenRegularFile yields either a descriptor or the problem as a string.
  if (auto* problem = std::get_if<std::string>(&opened)) return {{}, *problem};
  const Descriptor& file = std::get<Descriptor>(opened);
  std::string bytes(kSniffedBytes, '\0');
  try {
    // The buffer shrinks to the count actually read, so a short file gives fewer bytes than
    // kSniffedBytes.
    bytes.resize(readFully(file, bytes));
  } catch (const FileError& failure) {
    return {{}, failure.reason()};
  }
  return {bytes, std::nullopt};
}

}  // namespace

std::optional<InputWarning> checkInput(const std::string& path, Member role) {
  const bool map = role == Member::Map;
  const std::string named = std::string(map ? "the map \"" : "the screenshot \"") + path + "\"";
  const auto warning = [&](const std::string& reason, bool unreadable) {
    return InputWarning{"Warning: " + named + " " + reason + ".", reason, unreadable};
  };
  // Unreadability is reported first, so the content checks run only on bytes that were read.
  const auto [bytes, unreadable] = firstBytesOf(path);
  if (unreadable) return warning("cannot be read: " + *unreadable, true);
  if (map && !hasCompiledMapHeader(bytes)) {
    return warning("is " + describeContent(bytes) + ", not a compiled map the game can load", false);
  }
  if (!map && !startsLikeJpeg(bytes)) {
    return warning("is " + describeContent(bytes) + ", not a JPEG picture; the game shows levelshots only as JPEG",
                   false);
  }
  return std::nullopt;
}
