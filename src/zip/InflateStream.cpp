/*
 * Keeps zlib's z_stream behind a pointer to State, which ends the stream when destroyed. Each
 * inflate call points zlib at the caller's buffers, runs one step and measures what was taken and
 * made, latching ended_ or damaged_ so later calls do nothing.
 */
#include "InflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

struct InflateStream::State {
  z_stream stream{};
  ~State() { inflateEnd(&stream); }
};

InflateStream::InflateStream() : state_(std::make_unique<State>()) {
  // Negative window bits: raw deflate data, with no zlib header or trailer.
  if (inflateInit2(&state_->stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
}

InflateStream::~InflateStream() = default;
// Moving only moves the State pointer, so the z_stream, which zlib's internal state points back
// to, keeps its address.
InflateStream::InflateStream(InflateStream&&) noexcept = default;
InflateStream& InflateStream::operator=(InflateStream&&) noexcept = default;

InflateStream::Step InflateStream::inflate(std::string_view input, std::span<char> output) {
  if (ended_ || damaged_) return {};
  // zlib counts in 32 bits: larger pieces are taken in part.
  constexpr std::size_t kMost = std::numeric_limits<uInt>::max();
  z_stream& stream = state_->stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(std::min(input.size(), kMost));
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(std::min(output.size(), kMost));
  // The sizes offered are kept so that taken and made are what zlib subtracted from avail_in and
  // avail_out.
  const uInt offered = stream.avail_in;
  const uInt room = stream.avail_out;
  const int result = ::inflate(&stream, Z_NO_FLUSH);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  ended_ = result == Z_STREAM_END;
  // Z_OK and Z_BUF_ERROR (no progress possible with these buffers) latch nothing, so the caller
  // can offer more input or room.
  damaged_ = result == Z_DATA_ERROR || result == Z_NEED_DICT;
  return {offered - stream.avail_in, room - stream.avail_out};
}
