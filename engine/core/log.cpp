/*
 * Writes log lines to stderr and copies them into every live LogCapture. debug and error both go
 * through log::write, which takes the one log mutex, prints if the switch and the level allow it,
 * then hands the line to the captures. The same mutex guards the stderr settings, the list of
 * captures and the lines they store. It is not recursive, so nothing called under it may log.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& captures() {
  static std::vector<LogCapture*> c;
  return c;
}
LogLevel gStderrLevel = LogLevel::Debug;
bool gStderrEnabled = true;
}  // namespace

void deliverToCaptures(LogLevel level, std::string_view message);

namespace log {
void write(LogLevel level, std::string_view message) {
  std::lock_guard lock(logMutex());
  // The filter applies to stderr alone. With gStderrLevel at Error, a debug line (0 < 1) is not
  // printed but is still captured.
  if (gStderrEnabled && static_cast<int>(level) >= static_cast<int>(gStderrLevel)) {
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[debug]",
                 static_cast<int>(message.size()), message.data());
  }
  deliverToCaptures(level, message);
}
void debug(std::string_view message) { write(LogLevel::Debug, message); }
void error(std::string_view message) { write(LogLevel::Error, message); }
void setStderrLevel(LogLevel level) {
  std::lock_guard lock(logMutex());
  gStderrLevel = level;
}
void setStderrEnabled(bool enabled) {
  std::lock_guard lock(logMutex());
  gStderrEnabled = enabled;
}
}  // namespace log

// Called with logMutex held.
void deliverToCaptures(LogLevel level, std::string_view message) {
  for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(message)});
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
  std::lock_guard lock(logMutex());
  captures().push_back(this);
  // Saved so that nested quiet captures unwind in reverse order: the inner one saves and restores
  // false, then the outer one restores the first value.
  previousEnabled_ = gStderrEnabled;
  if (quiet_) gStderrEnabled = false;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(logMutex());
  auto& c = captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
  if (quiet_) gStderrEnabled = previousEnabled_;
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(logMutex());
  return lines_;
}

std::vector<std::string> LogCapture::errors() const {
  std::lock_guard lock(logMutex());
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::debugs() const {
  std::lock_guard lock(logMutex());
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == LogLevel::Debug) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(logMutex());
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  });
}

void LogCapture::clear() {
  std::lock_guard lock(logMutex());
  lines_.clear();
}

}  // namespace engine
