/*
 * Fills in the gem count on the shop and the balance label, keeps the banner area off at start,
 * and lets a waiting tool query try again once the shop closes.
 */
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/localization.hpp"
#include "game/ui/introduce_game_screen.hpp"
#include "game/ui/shop_screen.hpp"
#include "game/ui/tool_use_query_script.hpp"
#include "game/ui/ui_controller.hpp"

namespace klotski {

void BannerAreaScript::awake() { gameObject().setActive(false); }

void ShopScreen::showBalance() {
  if (balanceText)
    balanceText->text = engine::Localization::of(scene()).Format(
        "txtGemsBalance", {std::to_string(currency ? currency->GetGems() : 0)});
}

void ShopScreen::OnShowing(const engine::PopupValues& values) {
  // Comes first so the shop opens with the current count; without a currency it reads 0.
  showBalance();
  UiPanel::OnShowing(values);
}

void ShopScreen::Hide() {
  UiPanel::Hide();
  // Gems may have been gained in the shop, so a query still showing tries its rescue again.
  if (UIController* ui = UIController::instance; ui && ui->toolUseQuery && ui->toolUseQuery->IsShowing())
    ui->toolUseQuery->ReattemptRescueWithGems();
}

void CurrencyBalanceLabel::refresh() {
  int gems = currency ? currency->GetGems() : 0;
  // Rewrites the text only on a change. While text is unset shown_ stays untouched, so the count
  // is written once a text arrives.
  if (gems == shown_ || !text) return;
  shown_ = gems;
  text->text = std::to_string(gems);
}

}  // namespace klotski
