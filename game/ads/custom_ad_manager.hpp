#pragma once
// The ad facade's network adapter selected for this game: it maps each facade operation onto the
// game's three ad managers, and turns the managers' callbacks into the facade's notifications.
// Before the managers exist (the ad network has not started yet) every operation does nothing
// and the availability questions answer false.
#include <functional>
#include <string>

#include "engine/core/component.hpp"

namespace klotski {

class CustomAdManager : public engine::Component {
 public:
  // Start-up and load requests of the facade: nothing to do for this network, except that
  // starting to load ads asks for the banner.
  void InitializeAds() {}
  void StartLoadingAds();
  void RequestInterstitial() {}
  void RequestRewarded() {}

  void ShowBanner();
  void HideBanner();
  bool IsInterstitialAvailable();
  void ShowInterstitial(std::function<void(bool)> closeCallBack);
  bool IsRewardedAvailable();
  void ShowRewarded();

  // The managers' callbacks.
  void OnRewardedAdReceivedRewardEvent(bool getWard, const std::string& adType);
  void OnInterstitialShowEvent(bool shown);
};

}  // namespace klotski
