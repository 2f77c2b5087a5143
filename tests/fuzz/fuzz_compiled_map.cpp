// Reads any bytes as a compiled map: the reader may refuse them with BadInput,
// and nothing else.
#include <cstdint>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "formats/BadInput.h"
#include "formats/CompiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzzBytes(data, size);
  try {
    const CompiledMap map = parseCompiledMap(bytes);
    fuzzCheck(hasCompiledMapHeader(bytes), "a map is read whose header is not one");
    fuzzCheck(map.shaderUsed.size() == map.shaders.size(), "not one mark of use per shader");
    fuzzCheck(map.entities.find('\0') == std::string::npos, "the entity text runs past its NUL");
  } catch (const BadInput&) {
  }
  return 0;
}
