#include "DeflateJoin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kMaxStoredBlock = 65535;

}  // namespace

std::vector<DeflateUnit> deflateUnitsOf(std::size_t size, const DeflateEffort& effort) {
  const std::size_t unitBytes = std::max<std::size_t>(effort.unitBytes, 1);
  std::vector<std::size_t> ends;
  // Of several units, the first is an eighth as long: done early, it tells how
  // fast the rest will go. The last is that much shorter, so that two cores
  // still end together.
  const std::size_t first = size / unitBytes >= 2 ? unitBytes / 8 : 0;
  if (first > 0) ends.push_back(first);
  for (std::size_t end = first + unitBytes; end < size; end += unitBytes) ends.push_back(end);
  ends.push_back(size);
  std::vector<DeflateUnit> units;
  std::size_t begin = 0;
  for (const std::size_t end : ends) {
    units.push_back({.begin = begin, .length = end - begin, .last = end == size});
    begin = end;
  }
  return units;
}

DeflateJoin::DeflateJoin(std::string_view data, const std::vector<DeflateUnit>& units)
    : data_(data), units_(units), waiting_(units.size()), out_(ByteBuffer::ofCapacity(data.size() - 1)) {}

void DeflateJoin::add(std::size_t k, UnitStream stream) {
  waiting_[k] = std::move(stream);
  for (; next_ < units_.size() && waiting_[next_]; ++next_) {
    const UnitStream ready = std::move(*waiting_[next_]);
    waiting_[next_].reset();
    const DeflateUnit& unit = units_[next_];
    if (next_ > 0) seams_.push_back({out_.size(), unit.begin});
    if (fits_) fits_ = ready.bytes ? append(ready.bytes->view(), ready.end, unit.last) : store(unit);
  }
}

std::optional<DeflatedStream> DeflateJoin::take() {
  if (!fits_ || !complete()) return std::nullopt;
  // The room asked for is as large as the input; keep only what was written.
  out_.shrinkToFit();
  return DeflatedStream{std::move(out_), std::move(seams_)};
}

bool DeflateJoin::append(std::string_view stream, const DeflateStreamEnd& end, bool last) {
  // An empty stored block that is not the last: three header bits, then zeros
  // up to the next byte and a length of 0 with its complement. It takes a byte
  // of its own unless the header fits into the stream's last.
  static constexpr char kEmptyStoredBlock[] = {0, 0, 0, static_cast<char>(0xff), static_cast<char>(0xff)};
  const std::uint64_t endBit = end.endBit;
  const std::size_t length = last ? stream.size() : static_cast<std::size_t>((endBit + 7) / 8);
  const std::size_t trailer = last ? 0 : endBit % 8 == 0 || endBit % 8 > 5 ? 5 : 4;
  if (length + trailer > out_.room().size()) return false;
  char* const at = out_.room().data();
  std::memcpy(at, stream.data(), length);
  if (!last) {
    at[end.finalBlockBit / 8] &= static_cast<char>(~(1u << end.finalBlockBit % 8));
    if (endBit % 8 != 0) at[endBit / 8] &= static_cast<char>((1u << endBit % 8) - 1);
    std::memcpy(at + length, kEmptyStoredBlock + sizeof kEmptyStoredBlock - trailer, trailer);
  }
  out_.commit(length + trailer);
  return true;
}

bool DeflateJoin::store(const DeflateUnit& unit) {
  for (std::size_t done = 0; done < unit.length;) {
    const std::size_t length = std::min(unit.length - done, kMaxStoredBlock);
    const bool final = unit.last && done + length == unit.length;
    const char header[] = {static_cast<char>(final ? 1 : 0), static_cast<char>(length), static_cast<char>(length >> 8),
                           static_cast<char>(~length), static_cast<char>(~length >> 8)};
    if (!put({header, sizeof header}) || !put(data_.substr(unit.begin + done, length))) return false;
    done += length;
  }
  return true;
}

bool DeflateJoin::put(std::string_view bytes) {
  if (bytes.size() > out_.room().size()) return false;
  std::memcpy(out_.room().data(), bytes.data(), bytes.size());
  out_.commit(bytes.size());
  return true;
}
