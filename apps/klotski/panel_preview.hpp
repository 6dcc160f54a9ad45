#pragma once
// --panel NAME: opens one of the UI controller's overlay panels over the game with sample
// content, so each can be looked at in a screenshot (--frames N --screenshot PATH).
//
//   klotski::PanelPreview preview;
//   if (!preview.open(game, "tooluse-unlock", error)) ...;   // shown once the level is in
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "game/ads/rewarded_ads.hpp"

namespace klotski {

struct GameScene;
struct UiPanels;

class PanelPreview {
 public:
  PanelPreview();
  ~PanelPreview();
  // The names --panel takes.
  static const std::vector<std::string>& names();
  // Schedules the panel to open once the level on the field has come in (about 2.6 s into the
  // first CLASSIC level); false (and why) for an unknown name.
  bool open(GameScene& game, const std::string& name, std::string& error);

 private:
  static engine::Routine openWhenSettled(GameScene& game,
                                         std::function<void(GameScene&, UiPanels&, RewardedAds*)> opener,
                                         RewardedAds* ready);
  std::unique_ptr<RewardedAds> videoReady_;  // "tooluse-video": a video that is ready
};

}  // namespace klotski
