#pragma once
// Time texts of the gateway requests.
#include <chrono>
#include <string>

namespace klotski {

class DateUtil {
 public:
  // Milliseconds since 1970-01-01 00:00 UTC, in decimal (the "X-Ca-Timestamp" value).
  static std::string ConvertDateTimeInt(std::chrono::system_clock::time_point time);
  // "yyyy-MM-dd'T'HH:mm:ss'Z'" in UTC.
  static std::string FormatIso8601Date(std::chrono::system_clock::time_point time);
};

}  // namespace klotski
