#include "engine/kit/button_feedback.hpp"

#include "engine/core/game_object.hpp"
#include "engine/kit/input_gate.hpp"

namespace engine {

ButtonFeedback& ButtonFeedback::of(Scene& scene) {
  if (ButtonFeedback* f = scene.system<ButtonFeedback>()) return *f;
  return scene.addSystem<ButtonFeedback>(scene);
}

void ButtonFeedback::play(GameObject& button) {
  // A pulse already running is finished first (both of its halves), so quick taps never leave
  // the button shrunk.
  scene_.tweens().killAll(button, true);
  scene_.tweens().killAll(button, true);
  const Vec3 rest = button.localScale();
  const Vec3 low{rest.x * pulseScale, rest.y * pulseScale, rest.z};
  GameObject* target = &button;
  scene_.tweens().scaleTo(button, low, pulseSeconds, Ease::OutQuad).setUnscaled(true).onComplete([this, target, rest] {
    scene_.tweens().scaleTo(*target, rest, pulseSeconds, Ease::OutBack).setUnscaled(true);
  });
  if (clickSound) clickSound();
}

bool admitButtonTap(Scene& scene, GameObject* button) {
  if (!InputGate::of(scene).canInput(0.25f, true)) return false;
  if (button) ButtonFeedback::of(scene).play(*button);
  return true;
}

}  // namespace engine
