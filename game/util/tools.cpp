/*
 * Draws random numbers, tells the time, checks for today's date and converts between numbers and
 * comma-separated text. The generator and the replaceable clock live in one Shared object, built
 * on first use, and its lock guards both. IsToday goes through GetCurrentTimeMillis, so a clock
 * set by SetClock decides it too.
 */
#include "game/util/tools.hpp"

#include <chrono>
#include <ctime>

namespace klotski {
namespace {

struct Shared {
  std::mutex lock;
  std::mt19937 rng{std::random_device{}()};
  std::function<std::int64_t()> clock;
};

Shared& shared() {
  static Shared s;
  return s;
}

bool sameLocalDate(std::int64_t aMs, std::int64_t bMs) {
  // Rounds down to whole seconds: -1 ms becomes second -1, still before the epoch, where plain
  // division would give 0.
  const std::time_t a = static_cast<std::time_t>(aMs / 1000 - (aMs % 1000 < 0 ? 1 : 0));
  const std::time_t b = static_cast<std::time_t>(bMs / 1000 - (bMs % 1000 < 0 ? 1 : 0));
  std::tm ta{};
  std::tm tb{};
  localtime_r(&a, &ta);
  localtime_r(&b, &tb);
  return ta.tm_year == tb.tm_year && ta.tm_yday == tb.tm_yday;
}

}  // namespace

int Tools::GetNumFromRange(int min, int max) {
  if (max < min) std::swap(min, max);
  Shared& s = shared();
  std::lock_guard lock(s.lock);
  return std::uniform_int_distribution<int>(min, max)(s.rng);
}

std::int64_t Tools::GetCurrentTimeMillis() {
  // The function is copied under the lock and called after it is released, so a clock that itself
  // uses Tools cannot deadlock.
  std::function<std::int64_t()> clock;
  {
    Shared& s = shared();
    std::lock_guard lock(s.lock);
    clock = s.clock;
  }
  if (clock) return clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool Tools::IsToday(std::int64_t ms) { return sameLocalDate(ms, GetCurrentTimeMillis()); }

std::string Tools::NumToStandard(long long n) {
  const bool negative = n < 0;
  // Digits of the magnitude, computed without negating the smallest value.
  unsigned long long m = negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string digits = std::to_string(m);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // With 7 digits the comma goes before i = 1 and i = 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void Tools::SetClock(std::function<std::int64_t()> unixMillis) {
  Shared& s = shared();
  std::lock_guard lock(s.lock);
  s.clock = std::move(unixMillis);
}

long long Tools::parseShownNumber(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  try {
    std::size_t used = 0;
    const long long v = std::stoll(digits, &used);
    // stoll stops at the first character it cannot use, so "12a" uses 2 of 3 and yields 0.
    return used == digits.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace klotski
