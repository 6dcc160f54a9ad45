#include "game/compliance/verifed_name_code_info.hpp"

#include <cmath>
#include <ctime>

namespace klotski {
namespace {

// Days from 1970-01-01 to a civil date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::int64_t LocalTicks::fromClockMs(double clockMs) {
  // The clock counts from 1970-01-01 00:00 local time: the local wall time is the clock plus the
  // zone's offset at that moment.
  static const long epochOffsetSeconds = [] {
    const std::time_t zero = 0;
    std::tm tm{};
    localtime_r(&zero, &tm);
    return tm.tm_gmtoff;
  }();
  const double localMs = clockMs + static_cast<double>(epochOffsetSeconds) * 1000.0;
  return kUnixEpoch + static_cast<std::int64_t>(std::floor(localMs * 10'000.0));
}

bool LocalTicks::ofDate(int year, int month, int day, std::int64_t& ticks) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  ticks = kUnixEpoch + daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kPerDay;
  return true;
}

std::int64_t LocalTicks::day(std::int64_t ticks) {
  return ticks >= 0 ? ticks / kPerDay : -((-ticks + kPerDay - 1) / kPerDay);
}

}  // namespace klotski
