#pragma once
// The game introduction panel (how to play); its close button hides it.
#include "game/ui/ui_panel.hpp"

namespace klotski {

class IntroduceGameScreen : public UiPanel {
 public:
  IntroduceGameScreen() { screenName = "IntroduceGame"; }
  engine::GameObject* closeButton = nullptr;  // set in the scene
  void OnCloseButtonPressed() {
    if (admitTap(closeButton)) Hide();
  }
};

// The area kept for the banner ad: hidden from its creation until a banner is shown there.
class BannerAreaScript : public engine::Component {
 public:
  void awake() override;
};

}  // namespace klotski
