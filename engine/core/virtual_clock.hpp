#pragma once
// The test host's clock: drives a Scene in frames of exactly 1/60 s, without a window or sleeping.
//
//   engine::Scene scene;
//   engine::testing::VirtualClock clock(scene);
//   clock.advance(2.5);     // 150 frames; a task due at 2.5 s has run
//   clock.frames(1);        // one more frame
//   bool shown = clock.advanceUntil([&] { return popup.activeSelf(); }, 5.0);   // at most 5 s
//
// advance() runs whole frames until at least the asked time has passed in total, so
// advance(0.01) twice makes two frames (0.0333 s) and advance(0.5) after them runs to 0.5333.
#include <cstdint>
#include <functional>

#include "engine/core/scene.hpp"

namespace engine::testing {

class VirtualClock {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr double kFrame = 1.0 / kFramesPerSecond;

  explicit VirtualClock(Scene& scene) : scene_(scene) {}
  void advance(double seconds);
  void frames(int count);
  // Runs frames until the condition holds (checked after each frame) or `limit` seconds have
  // passed; answers whether it held.
  bool advanceUntil(const std::function<bool()>& condition, double limit);
  std::int64_t frameCount() const { return frames_; }
  double elapsed() const { return static_cast<double>(frames_) / kFramesPerSecond; }

 private:
  Scene& scene_;
  std::int64_t frames_ = 0;
  double target_ = 0;
};

}  // namespace engine::testing
