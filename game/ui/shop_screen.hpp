#pragma once
// The shop panel as this game has it: the gem balance and a close control (nothing is sold).
// Closing it lets an open tool-use dialog try its gem payment again.
#include "engine/kit/currency_store.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class ShopScreen : public UiPanel {
 public:
  ShopScreen() { screenName = "Shop"; }
  // Set in the scene.
  engine::UiText* balanceText = nullptr;
  engine::GameObject* closeButton = nullptr;
  engine::CurrencyStore* currency = nullptr;

  void OnShowing(const engine::PopupValues& values) override;
  void Hide() override;
  // Sets the balance text from the currency store (showing does it; so may a look ahead).
  void showBalance();
  void OnCloseButtonPressed() {
    if (admitTap(closeButton)) Hide();
  }
};

// The gem count on the balance button, kept up to date with the currency store.
class CurrencyBalanceLabel : public engine::Component {
 public:
  engine::UiText* text = nullptr;
  engine::CurrencyStore* currency = nullptr;
  void onEnable() override { refresh(); }
  void update(float) override { refresh(); }
  void refresh();

 private:
  int shown_ = -1;
};

}  // namespace klotski
