#pragma once
// The game introduction panel (how to play); its close button hides it.
#include <functional>

#include "game/ui/ui_panel.hpp"

namespace klotski {

class IntroduceGameScreen : public UiPanel {
 public:
  IntroduceGameScreen() { screenName = "IntroduceGame"; }
  engine::GameObject* closeButton = nullptr;  // set in the scene
  // Lays the texts out for the language they are in (set in the scene); run as the panel opens.
  std::function<void()> layoutTexts;
  void OnShowing(const engine::PopupValues& values) override {
    if (layoutTexts) layoutTexts();
    UiPanel::OnShowing(values);
  }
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
