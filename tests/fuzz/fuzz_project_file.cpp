// Reads any bytes as a project file: the reader may refuse them with
// ProjectFileError, and nothing else: no crash, however deep or long the text.
#include <cstdint>

#include "FuzzTarget.h"
#include "projectfile/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    parseProjectFile({reinterpret_cast<const char*>(data), size}, "project/fuzz.cwproj");
  } catch (const ProjectFileError&) {
  }
  return 0;
}
