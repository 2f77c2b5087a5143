#pragma once

#include <string>
#include <vector>

// What differs between systems at a command line's edges.

// The program's arguments as UTF-8 text, as getopt_long takes them, whatever
// form the system handed them over in.
class ProgramArguments {
 public:
  ProgramArguments(int argc, char* argv[]);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

  int count() const { return static_cast<int>(texts_.size()); }
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// Readies standard output and error: a reader that goes away (`| head -1`)
// fails the writes instead of ending the program, and UTF-8 text and the
// progress line's control sequences show as meant.
void prepareConsole();

// Whether standard error is a terminal that shows a progress line in place.
bool standardErrorIsTerminal();
