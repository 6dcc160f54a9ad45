#pragma once
// --panel NAME: opens one of the UI controller's overlay panels over the game with sample
// content, so each can be looked at in a screenshot (--frames N --screenshot PATH).
//
//   klotski::PanelPreview preview;
//   if (!preview.open(game, "tooluse-unlock", error)) ...;   // shown after the first frame
#include <memory>
#include <string>
#include <vector>

#include "game/ads/rewarded_ads.hpp"

namespace klotski {

struct GameScene;

class PanelPreview {
 public:
  PanelPreview();
  ~PanelPreview();
  // The names --panel takes.
  static const std::vector<std::string>& names();
  // Schedules the panel to open 0.1 s into the run; false (and why) for an unknown name.
  bool open(GameScene& game, const std::string& name, std::string& error);

 private:
  std::unique_ptr<RewardedAds> videoReady_;  // "tooluse-video": a video that is ready
};

}  // namespace klotski
