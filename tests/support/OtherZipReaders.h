#pragma once

// Zip readers independent of libzip: Python's own (see read_package.py) and
// unzip's test. They exist where the tests run on Linux; the Windows build's
// tests run under Wine, which has neither, and there same_bytes_as_linux shows
// that the packages are the Linux ones byte for byte. tests/CMakeLists.txt
// says which it is.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/RunProgram.h"

#ifdef CRATEWRIGHT_OTHER_ZIP_READERS
inline constexpr bool kOtherZipReaders = true;
#else
inline constexpr bool kOtherZipReaders = false;
#endif

// The package as a loader would see it; nothing where Python cannot run.
inline std::optional<nlohmann::json> inspectPackage(const std::string& path) {
  if (!kOtherZipReaders) return std::nullopt;
  const ProgramRun run = runProgram({.program = "python3", .arguments = {TEST_SOURCE_DIR "/read_package.py", path}});
  if (run.status != 0) throw std::runtime_error("read_package.py could not read \"" + path + "\": " + run.err);
  return nlohmann::json::parse(run.out);
}

// Whether `unzip -t` finds every entry sound; nothing where unzip cannot run.
inline std::optional<bool> unzipAccepts(const std::string& path) {
  if (!kOtherZipReaders) return std::nullopt;
  return runProgram({.program = "unzip", .arguments = {"-tq", path}}).status == 0;
}
