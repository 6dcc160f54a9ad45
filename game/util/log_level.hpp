#pragma once
// Levels of the library logger, as bit flags so a set of enabled levels is one value
// (LoggerHelper::CurrentLogLevels).
#include <cstdint>
#include <string>

namespace klotski {

enum class LogLevel : std::uint32_t {
  NONE = 0,
  DEBUG = 1,
  INFO = 2,
  WARNING = 4,
  ERROR = 8,
  EXCEPT = 16,
  CRITICAL = 32,
};

constexpr LogLevel operator|(LogLevel a, LogLevel b) {
  return static_cast<LogLevel>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr LogLevel operator&(LogLevel a, LogLevel b) {
  return static_cast<LogLevel>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr LogLevel operator~(LogLevel a) {
  return static_cast<LogLevel>(~static_cast<std::uint32_t>(a) & 63u);
}
constexpr LogLevel& operator|=(LogLevel& a, LogLevel b) { return a = a | b; }
constexpr LogLevel& operator&=(LogLevel& a, LogLevel b) { return a = a & b; }

// All six levels (the logger's initial set, 63).
inline constexpr LogLevel kAllLogLevels = LogLevel::DEBUG | LogLevel::INFO | LogLevel::WARNING |
                                          LogLevel::ERROR | LogLevel::EXCEPT | LogLevel::CRITICAL;

// True when every bit of `level` is in `set` (and level is not NONE).
constexpr bool HasLevel(LogLevel set, LogLevel level) {
  return level != LogLevel::NONE && (set & level) == level;
}

// The level's enumerator name ("DEBUG", "ERROR", ...); a combination or unknown value gives its
// decimal number, as an enum's name would.
std::string LogLevelName(LogLevel level);

}  // namespace klotski
