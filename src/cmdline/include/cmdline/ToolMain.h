#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

// The main of a command-line tool, the same for each: the process readied,
// the command line parsed, --help, --version and usage failures answered the
// GNU way, and the tool run with standard output that survives a reader going
// away.

enum class InfoRequest { Help, Version };

// A command line that cannot be run, with what is wrong with it: exit status 2.
struct UsageError {
  std::string problem;
};

// A command line that names something that cannot be used (a project file that
// cannot be read), with the reason: exit status 1.
struct StartFailure {
  std::string problem;
};

// What a command line gets instead of a run.
using CommandLineAnswer = std::variant<InfoRequest, UsageError, StartFailure>;

template <class Options>
using ParsedCommandLine = std::variant<Options, CommandLineAnswer>;

template <class Options>
struct Tool {
  std::string_view program;
  std::function<ParsedCommandLine<Options>(int argc, char* argv[])> parse;
  std::function<std::string(std::string_view program)> usage;
  // Returns the exit status.
  std::function<int(const Options& options, std::ostream& out)> run;
};

// Runs `body` with the process readied (arguments as UTF-8, the time zone and
// the open-file limit) and standard output on a kept-failure stream.
int runToolProcess(std::string_view program, int argc, char* argv[],
                   const std::function<int(int count, char* values[], std::ostream& out)>& body);

// Answers what is not a run (help, version, a usage failure, a start failure)
// on `out` and standard error, and returns its exit status.
int answerWithoutRun(std::string_view program, const CommandLineAnswer& answer,
                     const std::function<std::string(std::string_view program)>& usage, std::ostream& out);

template <class Options>
int toolMain(const Tool<Options>& tool, int argc, char* argv[]) {
  return runToolProcess(tool.program, argc, argv, [&](int count, char* values[], std::ostream& out) {
    const ParsedCommandLine<Options> parsed = tool.parse(count, values);
    if (const auto* options = std::get_if<Options>(&parsed)) return tool.run(*options, out);
    return answerWithoutRun(tool.program, std::get<CommandLineAnswer>(parsed), tool.usage, out);
  });
}
