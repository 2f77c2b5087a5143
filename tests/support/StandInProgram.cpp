// A program for tst_run_program to run: it shows what reached it, so the test
// sees arguments, environment, working folder and both pipes come through whole.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "arguments") {
    for (int index = 2; index < argc; ++index) std::cout << argv[index] << '\0';
  } else if (mode == "variable" && argc > 2) {
    const char* value = std::getenv(argv[2]);
    std::cout << (value != nullptr ? value : "<unset>");
  } else if (mode == "create" && argc > 2) {
    std::ofstream{argv[2]};
  } else if (mode == "copy") {
    std::cout << std::cin.rdbuf();
  } else if (mode == "flood" && argc > 2) {
    // Both pipes at once, far past what either holds.
    const std::string chunk(4096, 'f');
    for (long written = 0; written < std::atol(argv[2]); written += 4096) {
      std::cout.write(chunk.data(), chunk.size());
      std::cerr.write(chunk.data(), chunk.size());
    }
  } else if (mode == "exit" && argc > 2) {
    return std::atoi(argv[2]);
  } else if (mode == "crash") {
    __builtin_trap();
  } else {
    std::cerr << "usage: stand-in-program arguments|variable NAME|create FILE|copy|flood BYTES|exit STATUS|crash\n";
    return 2;
  }
  return 0;
}
