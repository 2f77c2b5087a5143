#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

// Raw deflate data inflated a piece at a time, for data too large to hold
// whole: the caller hands in compressed bytes as it reads them and takes what
// they inflate to, as a reader that streams an entry does. zlib does the work.
class InflateStream {
 public:
  // Throws std::bad_alloc when memory cannot be had.
  InflateStream();
  ~InflateStream();
  InflateStream(InflateStream&&) noexcept;
  InflateStream& operator=(InflateStream&&) noexcept;

  struct Step {
    std::size_t taken = 0;  // bytes of `input` used
    std::size_t made = 0;   // bytes written to `output`
  };
  // Inflates as much of `input` into `output` as both allow. Nothing is taken
  // or made once the stream has ended or is found damaged.
  Step inflate(std::string_view input, std::span<char> output);
  // The stream's last block has been read to its end.
  bool ended() const { return ended_; }
  // The bytes are not raw deflate data.
  bool damaged() const { return damaged_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool ended_ = false;
  bool damaged_ = false;
};
