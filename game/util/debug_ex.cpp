#include "game/util/debug_ex.hpp"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/core/log.hpp"

namespace klotski {

namespace {
struct State {
  std::mutex lock;
  std::function<int()> isDebugTest;
  double logIndex = 1;
};
State& state() {
  static State s;
  return s;
}

// The counter as a number reads: whole values without a fraction.
std::string numberText(double v) {
  char buf[40];
  if (std::floor(v) == v && std::fabs(v) < 9.007199254740992e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.17g", v);
  }
  return buf;
}
}  // namespace

void DebugEx::SetIsDebugTest(std::function<int()> query) {
  std::lock_guard lock(state().lock);
  state().isDebugTest = std::move(query);
}

int DebugEx::IsDebugTest() {
  std::function<int()> query;
  {
    std::lock_guard lock(state().lock);
    query = state().isDebugTest;
  }
  return query ? query() : 0;
}

double DebugEx::logIndex() {
  std::lock_guard lock(state().lock);
  return state().logIndex;
}

void DebugEx::write(Kind /*kind*/, std::string items) {
  // The host log has no warning level of its own: warnings are debug lines too.
  std::lock_guard lock(state().lock);
  items += "\tlogIndex:";
  items += numberText(state().logIndex);
  state().logIndex += 1;
  engine::log::debug(items);
}

void DebugEx::LogString(std::string_view message) { write(Kind::Debug, std::string(message)); }

void DebugEx::LogError(std::string_view message, std::string_view /*context*/) {
  engine::log::error(message);
}

}  // namespace klotski
