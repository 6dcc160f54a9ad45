/*
 * Gates promotion of other games on the host's permission and checks addresses before a browser
 * sees them. The two components ask the host in start(), and a press passes the tap gate before
 * openStorePage() runs. That function uses one opener shared by the whole program, so it must be
 * set before presses can open anything.
 */
#include "game/ads/promotion_buttons.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/kit/app_settings.hpp"
#include "engine/kit/button_feedback.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/graphic.hpp"
#include "game/platform/android_util.hpp"

namespace klotski {
namespace {

StorePageOpener& opener() {
  // Built on first use, so it exists even if the opener is set during static initialisation.
  static StorePageOpener o;
  return o;
}

bool isWebAddress(const std::string& url) {
  std::size_t hostStart = 0;
  if (url.rfind("https://", 0) == 0) hostStart = 8;
  else if (url.rfind("http://", 0) == 0) hostStart = 7;
  else return false;
  if (url.size() <= hostStart || url[hostStart] == '/') return false;
  // Read as unsigned so that UTF-8 bytes from 0x80 up don't turn negative and fail the test as
  // control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

PromotionSettings loadPromotionSettings(const std::string& path) {
  PromotionSettings s = engine::loadSettingsRecord<PromotionSettings>(path, "Promotions");
  // The size test matters because resize() would pad a shorter list with empty games.
  if (s.games.size() > kPromotedGames) s.games.resize(kPromotedGames);
  return s;
}

void setStorePageOpener(StorePageOpener o) { opener() = std::move(o); }

bool openStorePage(const std::string& url) {
  if (url.empty()) {
    engine::log::debug("promotion: this build sets no store page for the game");
    return false;
  }
  if (!isWebAddress(url)) {
    engine::log::error("promotion: the store page \"" + url + "\" is not a web address; nothing opened");
    return false;
  }
  if (!opener()) {
    engine::log::debug("promotion: no browser here for " + url);
    return false;
  }
  opener()(url);
  return true;
}

void buttonBannerScript::start() {
  if (AndroidUtil::isCanShareOther()) return;
  if (auto* picture = gameObject().getComponent<engine::Graphic>()) picture->setEnabled(false);
}

void PromotionButtonScript::start() {
  // Added even if the object is deactivated next, so the button works should something activate it
  // later.
  if (auto* button = gameObject().getComponent<engine::Button>()) button->onClick.add([this] { OnPress(); });
  if (!AndroidUtil::isCanShareOther()) gameObject().setActive(false);
}

void PromotionButtonScript::OnPress() {
  if (!engine::admitButtonTap(scene(), &gameObject())) return;
  openStorePage(storePage);
}

}  // namespace klotski
