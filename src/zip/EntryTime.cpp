/*
 * Chooses the time an entry is stamped with and packs it into the zip format's MS-DOS fields.
 * entryTime picks the moment, and dosTimeOf then splits it into a calendar day and a time of day
 * in UTC with chrono, clamping years outside the fields' range.
 */
#include "EntryTime.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

}  // namespace

std::time_t entryTime(std::time_t fileModified) {
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  if (fixed == nullptr || *fixed == '\0') return fileModified;
  const std::string_view text(fixed);
  std::int64_t seconds = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Rejects trailing characters, overflow (which from_chars reports as an error) and negative
  // counts, so "12x" and "-5" both throw.
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0) {
    throw std::runtime_error("SOURCE_DATE_EPOCH is \"" + std::string(text) +
                             "\", not a count of seconds since 1970-01-01 00:00 UTC");
  }
  return static_cast<std::time_t>(seconds);
}

DosTime dosTimeOf(std::time_t time) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{time}};
  // floor rounds toward the past, so for times before 1970 too, moment - day stays within one
  // day's seconds.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const int year = static_cast<int>(date.year());
  if (year < kFirstDosYear) return {0, (1 << 5) | 1};  // 1980-01-01 00:00:00
  if (year > kLastDosYear) {
    return {(23 << 11) | (59 << 5) | 29, ((kLastDosYear - kFirstDosYear) << 9) | (12 << 5) | 31};
  }
  const hh_mm_ss clock{moment - day};
  // Hours go in bits 11-15, minutes 5-10, and seconds halved in 0-4; 13:45:31 gives (13 << 11) |
  // (45 << 5) | 15, losing the odd second.
  const auto dosTime = static_cast<std::uint16_t>((clock.hours().count() << 11) | (clock.minutes().count() << 5) |
                                                  (clock.seconds().count() / 2));
  // Years since 1980 go in bits 9-15, month 5-8, day 0-4; year offset 20, month 3, day 7 gives (20
  // << 9) | (3 << 5) | 7.
  const auto dosDate = static_cast<std::uint16_t>(((year - kFirstDosYear) << 9) |
                                                  (static_cast<unsigned>(date.month()) << 5) |
                                                  static_cast<unsigned>(date.day()));
  return {dosTime, dosDate};
}
