#pragma once

#include <streambuf>
#include <string>

// The command's standard output, line-buffered onto a descriptor. A write that
// fails (a closed pipe, a full disk) is kept, not thrown or signalled, and
// nothing is written after it: the build goes on to its end, and the command
// reports the failure once.
class KeptFailureOutput : public std::streambuf {
 public:
  explicit KeptFailureOutput(int fd) : fd_(fd) {}
  KeptFailureOutput(const KeptFailureOutput&) = delete;
  KeptFailureOutput& operator=(const KeptFailureOutput&) = delete;
  ~KeptFailureOutput() override { writePending(); }

  // The errno of the first failed write, or 0.
  int failure() const { return failure_; }

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int_type overflow(int_type character) override;
  int sync() override;

 private:
  void writePending();

  int fd_;
  int failure_ = 0;
  std::string pending_;
};
