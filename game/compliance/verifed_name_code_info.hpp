#pragma once
// The stored record of the real-name verification: today's failed service checks and whether a
// verification ever succeeded. JSON text under the settings key "NameCodeVerifiedTryTimes";
// member names are the JSON names, in this order. Neither the name nor the number is stored.
#include <cstdint>

#include "engine/core/json_io.hpp"

namespace klotski {

struct VerifedNameCodeInfo {
  std::int64_t timestamp = 0;  // the day the count belongs to: ticks of 100 ns since 0001-01-01 00:00 local time
  std::int32_t trytimes = 0;   // failed service checks on that day
  bool isSussVerifed = false;  // a verification succeeded
};
ENGINE_JSON_RECORD(VerifedNameCodeInfo, timestamp, trytimes, isSussVerifed)

// Local calendar time as ticks of 100 ns since 0001-01-01 00:00.
struct LocalTicks {
  static constexpr std::int64_t kPerSecond = 10'000'000;
  static constexpr std::int64_t kPerDay = 86'400 * kPerSecond;
  // Ticks at 1970-01-01 00:00.
  static constexpr std::int64_t kUnixEpoch = 621'355'968'000'000'000;

  // A time of the time control's clock (ms from 1970-01-01 00:00 local time) as local ticks.
  static std::int64_t fromClockMs(double clockMs);
  // Ticks at 00:00 of a calendar date (proleptic Gregorian); none outside years 1..9999.
  static bool ofDate(int year, int month, int day, std::int64_t& ticks);
  // The day number (days since 0001-01-01) of a time; floors, so times before the start count back.
  static std::int64_t day(std::int64_t ticks);
};

}  // namespace klotski
