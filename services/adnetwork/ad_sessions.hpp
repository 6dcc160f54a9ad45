#pragma once
// What the network's overlay and banner strip play, and whom they tell: the ad's timing and
// scripted outcome, its listeners, and the function that hands a callback to the listeners'
// thread (the network's delivery rule).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/protocol/ad_network.hpp"
#include "services/adnetwork/ad_network_settings.hpp"

namespace klotski {

enum class AdKind;

using AdDelivery = std::function<void(std::function<void()>)>;

struct VideoSession {
  AdKind kind{};
  AdKindSettings timing;  // length, reward point, when the close or skip control appears
  AdOutcome outcome;
  AdRequest request;
  // Rewarded videos.
  std::shared_ptr<RewardAdInteractionListener> reward;
  std::shared_ptr<RewardAdInteractionListener> again;
  std::shared_ptr<RewardPlayAgainController> controller;
  // Full-screen videos.
  std::shared_ptr<FullScreenVideoAdInteractionListener> fullScreen;
  AdDelivery deliver;
  std::function<void()> finished;  // the overlay has left the screen
};

struct BannerSession {
  AdRequest request;
  int slideIntervalMs = 30000;
  std::vector<std::string> messages;
  std::shared_ptr<BannerInteractionListener> interaction;
  std::shared_ptr<BannerDislikeListener> dislike;
  AdDelivery deliver;
};

}  // namespace klotski
