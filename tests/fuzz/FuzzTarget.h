#pragma once

#include <cstddef>
#include <cstdint>

// What every fuzz target defines, as libFuzzer and the corpus runner call it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
