#include "game/gameplay/booster_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/playing_manager.hpp"

namespace klotski {

BoosterManager::~BoosterManager() {
  if (instance == this) instance = nullptr;
}

void BoosterManager::awake() {
  instance = this;
  if (settings_) hintNumber = settings_->getInt(kHintKey, testMode ? kTestModeHints : 0);
  AddHint(0);
  if (ageTipObject) ageTipObject->setActive(hooks.ageNoticeShown && hooks.ageNoticeShown());
  if (hooks.hideSplashScreen) hooks.hideSplashScreen();
}

void BoosterManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

std::string BoosterManager::badgeText() const { return hintNumber > 0 ? std::to_string(hintNumber) : "AD"; }

void BoosterManager::AddHint(std::int32_t number) {
  hintNumber += number;
  if (settings_) settings_->setInt(kHintKey, hintNumber);
  if (hintText) hintText->text = badgeText();
}

void BoosterManager::OnEventHint() {
  PlayingManager* field = PlayingManager::instance;
  // A held block would be taken where the finger has it, off its cell; and a playback already
  // running needs no second credit.
  if (!field || field->isHint || BlockObj::islocking) return;
  if (hintNumber <= 0) {
    if (hooks.toolUseQuery) hooks.toolUseQuery(kUseHint);
    return;
  }
  AddHint(-1);
  field->HintGame();
}

void BoosterManager::OnEventUndo() {
  if (PlayingManager::instance) PlayingManager::instance->UndoGame();
}

void BoosterManager::OnEventReplay() {
  ads->IsInterstitialAvailable();  // asking also makes the ad manager request one
  if (PlayingManager::instance) PlayingManager::instance->ReplayGame(true);
}

void BoosterManager::OnRankShow() {
  if (hooks.showLeaderboard) hooks.showLeaderboard();
}

}  // namespace klotski
