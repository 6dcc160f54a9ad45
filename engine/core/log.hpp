#pragma once
// The host log: the two levels the game writes diagnostics at (debug and error).
// Lines go to stderr and to every installed sink; tests install a LogCapture to read them.
// Thread-safe: worker threads may log.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

namespace log {
void debug(std::string_view message);
void error(std::string_view message);
void write(LogLevel level, std::string_view message);

// Lines at or above this level are printed to stderr (default: Debug, so everything).
void setStderrLevel(LogLevel level);
// Turns stderr printing off entirely (tests that expect noisy errors).
void setStderrEnabled(bool enabled);
}  // namespace log

struct LogLine {
  LogLevel level;
  std::string text;
};

// Records every line written while it is alive (nesting is fine). Not copyable.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);  // quiet: no stderr printing while capturing
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> errors() const;
  std::vector<std::string> debugs() const;
  // True when some line of the level contains the text.
  bool contains(LogLevel level, std::string_view text) const;
  bool containsError(std::string_view text) const { return contains(LogLevel::Error, text); }
  void clear();

 private:
  friend void deliverToCaptures(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  bool quiet_;
  bool previousEnabled_;
};

}  // namespace engine
