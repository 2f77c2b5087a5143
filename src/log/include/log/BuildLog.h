#pragma once

#include <string>

// What a line of a build says, so that each front end shows it where its user
// looks: the window's log takes every line; the command line prints errors on
// standard error and the rest on standard output.
enum class LineTag {
  Step,     // what the build does next
  Note,     // what it found or made, to know
  Warning,  // what the package lacks or leaves out, to mend
  Error,    // why the build ends without a package
};

struct TaggedLine {
  LineTag tag;
  std::string text;
};

// The log of one build: every line it writes, in order, tagged.
class BuildLog {
 public:
  virtual ~BuildLog() = default;
  virtual void line(LineTag tag, const std::string& text) = 0;
  void line(const TaggedLine& tagged) { line(tagged.tag, tagged.text); }
};
