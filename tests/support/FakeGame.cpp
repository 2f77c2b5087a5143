// A stand-in for the game, which the tests start as the game is started: it
// writes down what reached it (its working folder, its arguments and the
// packages in "baseq3" beside it) into fake-game-record.txt in its working
// folder, then ends with the status "+set fake_exit N" asks for, or first
// waits, with "+set fake_wait 1", until a file "release" appears beside it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  bool wait = false;
  std::ofstream record("fake-game-record.txt", std::ios::binary);
  record << "folder " << utf8(fs::current_path()) << '\n';
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    record << "argument " << argument << '\n';
    if (argument == "+set" && index + 2 < argc) {
      if (std::string(argv[index + 1]) == "fake_exit") status = std::stoi(argv[index + 2]);
      if (std::string(argv[index + 1]) == "fake_wait") wait = true;
    }
  }
  std::vector<std::string> packages;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("baseq3", error)) {
    if (entry.path().extension() == ".pk3") packages.push_back(utf8(entry.path().filename()));
  }
  std::sort(packages.begin(), packages.end());
  for (const std::string& package : packages) record << "package " << package << '\n';
  record.close();
  // Waits at most a minute, so a test that fails cannot leave it behind for good.
  for (int tries = 0; wait && tries < 600 && !fs::exists("release"); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::ofstream("fake-game-ended.txt") << status << '\n';
  return status;
}
