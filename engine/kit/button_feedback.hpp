#pragma once
// The feedback of a pressed button: a short scale pulse of the button and the click sound hook
// (the game connects its button sound to it).
//
//   engine::ButtonFeedback::of(scene).clickSound = [&] { sound.OnEventButtonSound(); };
//   engine::ButtonFeedback::of(scene()).play(gameObject());
#include <functional>

#include "engine/core/scene.hpp"

namespace engine {

class ButtonFeedback : public SceneSystem {
 public:
  explicit ButtonFeedback(Scene& scene) : scene_(scene) {}
  static ButtonFeedback& of(Scene& scene);

  std::function<void()> clickSound;
  float pulseScale = 0.9f;    // the scale at the bottom of the pulse
  float pulseSeconds = 0.08f; // each way

  // Pulses the object (from its scale when the pulse starts, back to it) and plays the sound.
  void play(GameObject& button);

 private:
  Scene& scene_;
};

// Whether a control's tap goes through: the input gate is asked first (closed during transitions
// and a popup's opening, and for a quarter second after the last tap), and an admitted tap plays
// the button feedback on the control.
bool admitButtonTap(Scene& scene, GameObject* button);

}  // namespace engine
