// Reads any bytes as a shader script: the reader may refuse them with
// BadInput, and nothing else.
#include <algorithm>
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "formats/BadInput.h"
#include "formats/ShaderScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzBytes(data, size);
  const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  try {
    int lastLine = 1;
    for (const ShaderDefinition& shader : parseShaderScript(text)) {
      fuzzCheck(shader.line >= lastLine, "shaders out of the order of their lines");
      for (const ShaderReference& reference : shader.references) {
        fuzzCheck(reference.line >= shader.line && reference.line <= lines, "a reference's line is off the script");
      }
      lastLine = shader.line;
    }
  } catch (const BadInput&) {
  }
  return 0;
}
