#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "DeflateStreamEnd.h"
#include "bytes/ByteBuffer.h"
#include "deflate/Deflate.h"

// One stretch of the input, deflated on its own into a stream that goes after
// the stream of the unit before it.
struct DeflateUnit {
  std::size_t begin = 0;
  std::size_t length = 0;
  bool last = false;
};

// The units of an input of `size` bytes, as the effort cuts it.
std::vector<DeflateUnit> deflateUnitsOf(std::size_t size, const DeflateEffort& effort);

// What a unit deflated to: its stream, and unless it is the last unit, where
// the stream's final block starts and where it ends; or no stream, when the
// unit does not shrink and goes in stored blocks.
struct UnitStream {
  std::optional<ByteBuffer> bytes;
  DeflateStreamEnd end;
};

// Joins the units' streams into one, in order: each but the last ends with
// an empty stored block, which puts the next on a byte of its own, and only
// the last says it is the last. The joined stream has room for less than the
// data: a stream that does not fit is not worth having.
class DeflateJoin {
 public:
  DeflateJoin(std::string_view data, const std::vector<DeflateUnit>& units);

  // Unit k's stream; joined once every unit before it is. A stored unit's bytes come from the data.
  void add(std::size_t k, UnitStream stream);
  bool complete() const { return next_ == units_.size(); }
  // The joined stream once complete, or nothing when it would not be smaller than the data.
  std::optional<DeflatedStream> take();

 private:
  bool append(std::string_view stream, const DeflateStreamEnd& end, bool last);
  bool store(const DeflateUnit& unit);
  bool put(std::string_view bytes);

  std::string_view data_;
  const std::vector<DeflateUnit>& units_;
  std::vector<std::optional<UnitStream>> waiting_;
  std::size_t next_ = 0;
  bool fits_ = true;
  ByteBuffer out_;
  std::vector<DeflateSeam> seams_;
};
