#pragma once
// The loop's clock, read through Scene::clock() (or the Scene shortcuts time(), deltaTime()).
//
//   float t = scene.time();                 // game time in seconds (scaled)
//   scene.setTimeScale(0);                  // game time stops; unscaled time and realtime tasks go on
//
// Times are kept in double so sums of many 1/60 s frames stay exact enough to compare with a due
// time; the float getters are what game code, which counts seconds as float, reads.
#include <cstdint>

namespace engine {

struct Clock {
  static constexpr double kFixedDeltaTime = 0.02;  // the fixed step of physics-time components
  // Due times compare with this slack, so a task due at 2.5 s runs in the frame whose summed
  // 1/60 s steps make 2.4999999999999996.
  static constexpr double kEpsilon = 1e-6;

  // The due time of something `seconds` after `now`. Seconds often arrive as float (0.35f, 99.9f),
  // off by up to 6e-8 of their size; forgiving that much keeps a long float wait from slipping a
  // frame, and is far below a frame at any length.
  static double dueAfter(double now, double seconds) { return now + seconds * (1 - 1.2e-7); }

  double time = 0;           // game time: sum of scaled frame deltas
  double unscaledTime = 0;   // sum of frame deltas as given to frame()
  double fixedTime = 0;      // game time of the last fixed step
  double deltaTime = 0;      // this frame's scaled delta
  double unscaledDeltaTime = 0;
  double fixedAccumulator = 0;  // game time not yet covered by fixed steps
  float timeScale = 1;
  double maxDeltaTime = 0;   // cap on a frame's game delta (0: none); the app sets it, tests do not
  std::int64_t frameCount = 0;
  int targetFrameRate = 60;  // what the application paces its frames at (the loop does not sleep)
};

}  // namespace engine
