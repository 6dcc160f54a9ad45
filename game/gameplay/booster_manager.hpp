#pragma once
// The booster controls' manager. For now it carries the two play-wide flags and the hint credits
// that the ad offer adds to; its hint, undo and replay controls join it later.
#include <cstdint>

#include "engine/core/settings_store.hpp"
#include "game/gameplay/mono_handler.hpp"

namespace klotski {

class BoosterManager : public MonoHandler {
 public:
  static inline BoosterManager* instance = nullptr;
  static constexpr const char* kHintKey = "Hint";
  static constexpr std::int32_t kTestModeHints = 300;

  // settings: where the hint credits live (may be null in tests that need none).
  explicit BoosterManager(engine::SettingsStore* settings = nullptr, bool testMode = false)
      : testMode(testMode), settings_(settings) {}
  ~BoosterManager() override;

  // Blocks accept touches; false while a level enters or resets.
  bool IsMoveBeginGame() const { return isMoveBeginGame_; }
  void IsMoveBeginGame(bool value) { isMoveBeginGame_ = value; }
  // The saved-progress store may write the game.
  bool isCanSave = false;

  std::int32_t hintNumber = 0;
  bool testMode = false;
  void AddHint(std::int32_t number);

  void awake() override;
  void onDestroy() override;

 private:
  engine::SettingsStore* settings_;
  bool isMoveBeginGame_ = false;
};

}  // namespace klotski
