#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A fault the fuzzer must stop at: libFuzzer and the corpus runner both see the abort.
inline void fuzzCheck(bool holds, const char* fault) {
  if (holds) return;
  std::fprintf(stderr, "fault: %s\n", fault);
  std::abort();
}

inline std::string_view fuzzBytes(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
