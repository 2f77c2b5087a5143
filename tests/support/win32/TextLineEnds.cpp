/*
 * Restores "\n" line ends in captured output by dropping each "\r" that directly precedes a "\n";
 * a lone "\r" stays.
 */
#include <string>

#include "support/TextLineEnds.h"

namespace {

std::string textOf(const std::string& output) {
  std::string text;
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (!(output[at] == '\r' && at + 1 < output.size() && output[at + 1] == '\n')) text += output[at];
  }
  return text;
}

}  // namespace

ProgramRun withTextLineEnds(ProgramRun run) {
  run.out = textOf(run.out);
  run.err = textOf(run.err);
  return run;
}
