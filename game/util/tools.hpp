#pragma once
// Rounding, random numbers, times and a number animation.
//
// Times come from the utility clock: the system clock by default, replaceable (SetClock) so that
// day checks can be tested. Random numbers come from one shared generator behind a lock.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"

namespace klotski {

// A text label the number animation can drive: a scene component with its text.
template <typename L>
concept NumberLabel = std::derived_from<L, engine::Component> && requires(L& label, std::string text) {
  { label.text() } -> std::convertible_to<std::string>;
  label.setText(text);
};

class Tools {
 public:
  // Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
  static double ChinaRound(double x) { return std::round(x); }
  // min..max inclusive (the bounds in either order).
  static int GetNumFromRange(int min, int max);
  // The Unix time in milliseconds (UTC).
  static std::int64_t GetCurrentTimeMillis();
  // Whole days from start to end (Unix milliseconds), the fraction dropped toward zero.
  static std::int64_t DiffDays(std::int64_t startMs, std::int64_t endMs) { return (endMs - startMs) / 86400000; }
  // Whether the Unix time ms falls on today's local date.
  static bool IsToday(std::int64_t ms);
  // 1234567 -> "1,234,567".
  static std::string NumToStandard(long long n);

  // A new list: each element in order inserted at a uniformly random position 0..count.
  template <typename T>
  static std::vector<T> RandomSortList(const std::vector<T>& list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (const T& item : list) {
      const int at = GetNumFromRange(0, static_cast<int>(out.size()));
      out.insert(out.begin() + at, item);
    }
    return out;
  }

  // Animates the number shown in label (its text without "," read as an integer; 0 when it is
  // not one) to endNum over `time` seconds of unscaled time, linearly. Each frame shows the value
  // rounded down (with thousands separators when isToStandard) and calls onChange with it; onEnd
  // follows the last step. Nothing happens when endNum is the current value, or when endNum is 0
  // and below it. The routine belongs to the label and stops with it.
  template <NumberLabel L>
  static engine::RoutineHandle NumChange(L& label, long long endNum, float time,
                                         std::function<void(long long)> onChange = {}, bool isToStandard = false,
                                         std::function<void()> onEnd = {}) {
    const long long current = parseShownNumber(std::string(label.text()));
    if (endNum == current || (endNum == 0 && endNum < current)) return {};
    return label.startRoutine(numChangeRoutine(&label, current, endNum, time, std::move(onChange), isToStandard,
                                               std::move(onEnd)));
  }

  // Sets the alpha of the image's colour to n unscaled: 0 transparent, 1 or more fully opaque.
  template <typename Image>
  static void SetImgOpacity(Image& image, int n) {
    auto c = image.color();
    if constexpr (std::is_floating_point_v<decltype(c.a)>) {
      c.a = static_cast<decltype(c.a)>(n);
    } else {
      c.a = n <= 0 ? 0 : 255;  // a byte channel: 1 or more is fully opaque
    }
    image.setColor(c);
  }
  static void DoVibrator(float /*time*/, int /*amplitude*/) {}

  // Replaces the utility clock (Unix milliseconds); an empty function restores the system clock.
  static void SetClock(std::function<std::int64_t()> unixMillis);

 private:
  static long long parseShownNumber(const std::string& text);

  template <NumberLabel L>
  static engine::Routine numChangeRoutine(L* label, long long from, long long to, float time,
                                          std::function<void(long long)> onChange, bool isToStandard,
                                          std::function<void()> onEnd) {
    const double start = label->scene().clock().unscaledTime;
    for (;;) {
      co_await engine::nextFrame();
      const double elapsed = label->scene().clock().unscaledTime - start;
      const double k = time <= 0 ? 1.0 : std::min(1.0, elapsed / time);
      const auto value = static_cast<long long>(
          std::floor(static_cast<double>(from) + static_cast<double>(to - from) * k));
      label->setText(isToStandard ? NumToStandard(value) : std::to_string(value));
      if (onChange) onChange(value);
      if (k >= 1.0) break;
    }
    if (onEnd) onEnd();
  }
};

}  // namespace klotski
