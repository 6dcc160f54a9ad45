/*
 * Supplies the default timings of each ad kind and the banner's house messages, which the settings
 * record uses as member initialisers, and loads the record from its file.
 */
#include "services/adnetwork/ad_network_settings.hpp"

#include "engine/kit/app_settings.hpp"

namespace klotski {

AdKindSettings AdNetworkSettings::defaultRewarded() {
  AdKindSettings k;
  k.latencySeconds = 1.0f;
  k.durationSeconds = 15;
  // Of the 15 s length this puts the reward at 13.5 s, while closing is allowed from 5 s, so a
  // viewer can close before earning it.
  k.rewardAtFraction = 0.9f;
  k.closeAllowedAfterSeconds = 5;
  return k;
}

AdKindSettings AdNetworkSettings::defaultInterstitial() {
  AdKindSettings k;
  k.latencySeconds = 1.0f;
  k.durationSeconds = 5;
  k.rewardAtFraction = 0;
  k.closeAllowedAfterSeconds = 2;
  return k;
}

AdKindSettings AdNetworkSettings::defaultBanner() {
  AdKindSettings k;
  k.latencySeconds = 0.8f;
  k.durationSeconds = 0;
  k.rewardAtFraction = 0;
  k.closeAllowedAfterSeconds = 0;
  return k;
}

std::vector<std::string> AdNetworkSettings::defaultBannerMessages() {
  return {"华容道 · 横刀立马，看你几步解开", "提示用完了？看一段视频就能再得一次提示",
          "每关最少步数都由电脑算出，来挑战最佳成绩", "收集星星，解锁更多经典名局"};
}

AdNetworkSettings loadAdNetworkSettings(const std::string& path) {
  return engine::loadSettingsRecord<AdNetworkSettings>(path, "AdNetwork");
}

}  // namespace klotski
