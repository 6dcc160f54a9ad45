/*
 * Turns clock times into text, as an epoch millisecond count or a UTC calendar string; both
 * methods are stateless and ignore the local time zone.
 */
#include "game/compliance/date_util.hpp"

#include <cstdio>

namespace klotski {

std::string DateUtil::ConvertDateTimeInt(std::chrono::system_clock::time_point time) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

std::string DateUtil::FormatIso8601Date(std::chrono::system_clock::time_point time) {
  // floor rounds toward the past, so a time before 1970 still gets a valid clock part: 1 ms before
  // the epoch becomes 1969-12-31T23:59:59Z.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day ymd(days);
  const std::chrono::hh_mm_ss hms(seconds - days);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buffer;
}

}  // namespace klotski
