#pragma once

// zlib as a reader of raw deflate data independent of the deflater under test.
#include <zlib.h>

#include <new>
#include <optional>
#include <string>
#include <string_view>

struct ZlibInflated {
  std::string bytes;         // what the data inflated to, up to where zlib stopped
  std::size_t consumed = 0;  // the compressed bytes read, up to the stream's end when it ended
  bool ended = false;        // the first stream ended within the data and the limit
  std::string error;         // zlib's reason when it found the data damaged
};

// Inflates the first raw deflate stream in the data, up to `limit` bytes of
// output; the output grows as it comes, so a generous limit costs nothing.
inline ZlibInflated inflateFirstStream(std::string_view compressed, std::size_t limit) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  ZlibInflated out;
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  int result = Z_OK;
  while (result == Z_OK && out.bytes.size() <= limit) {
    const std::size_t before = out.bytes.size();
    out.bytes.resize(before + kChunk);
    stream.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + before);
    stream.avail_out = static_cast<uInt>(kChunk);
    result = inflate(&stream, Z_NO_FLUSH);
    out.bytes.resize(before + kChunk - stream.avail_out);
  }
  out.consumed = stream.total_in;
  out.ended = result == Z_STREAM_END && out.bytes.size() <= limit;
  if (result == Z_DATA_ERROR) out.error = stream.msg != nullptr ? stream.msg : "damaged";
  inflateEnd(&stream);
  return out;
}

// The bytes raw deflate data inflates to, when it is one stream that ends
// exactly where the data does and inflates to at most `limit` bytes.
inline std::optional<std::string> inflateWithZlib(std::string_view compressed, std::size_t limit) {
  ZlibInflated inflated = inflateFirstStream(compressed, limit);
  if (!inflated.ended || inflated.consumed != compressed.size()) return std::nullopt;
  return std::move(inflated.bytes);
}
