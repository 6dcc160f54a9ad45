/*
 * Admits input when touch is enabled and the block deadline has passed, both kept per scene.
 */
#include "engine/kit/input_gate.hpp"

#include <algorithm>

namespace engine {

InputGate& InputGate::of(Scene& scene) {
  if (InputGate* g = scene.system<InputGate>()) return *g;
  return scene.addSystem<InputGate>(scene);
}

bool InputGate::isOpen() const {
  return touchEnabled_ && scene_.clock().unscaledTime + Clock::kEpsilon >= blockedUntil_;
}

void InputGate::blockFor(float seconds) {
  if (seconds <= 0) return;
  // The later deadline wins: with 2 seconds left, a new block of 0.25 changes nothing.
  blockedUntil_ = std::max(blockedUntil_, Clock::dueAfter(scene_.clock().unscaledTime, seconds));
}

bool InputGate::canInput(float seconds, bool block) {
  if (!isOpen()) return false;
  if (block) blockFor(seconds);
  return true;
}

}  // namespace engine
