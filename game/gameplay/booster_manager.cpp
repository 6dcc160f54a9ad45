#include "game/gameplay/booster_manager.hpp"

namespace klotski {

BoosterManager::~BoosterManager() {
  if (instance == this) instance = nullptr;
}

void BoosterManager::awake() {
  instance = this;
  if (settings_) hintNumber = settings_->getInt(kHintKey, testMode ? kTestModeHints : 0);
  AddHint(0);
}

void BoosterManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

void BoosterManager::AddHint(std::int32_t number) {
  hintNumber += number;
  if (settings_) settings_->setInt(kHintKey, hintNumber);
}

}  // namespace klotski
