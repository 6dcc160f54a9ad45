#pragma once
// The ad network of this machine: an in-process network with the game's ad-network surface
// (game/protocol/ad_network.hpp). It fills requests with the game's own house ads after a
// latency, answers scripted errors, and plays what it fills for real: a rewarded or full-screen
// video is a full-screen overlay drawn by the engine (an animated house ad, a countdown, a close
// or skip control when allowed, a looping jingle that is silent while the game's music is off),
// a banner is a strip at the bottom edge rotating house messages. Nothing is downloaded and
// nothing leaves the machine. Every behaviour comes from AdNetworkSettings, so tests script it.
//
//   auto& net = scene.createObject("AdNetwork").addComponent<klotski::LocalAdNetwork>(settings, hooks);
//   net.start(config, [](bool ok, const std::string& message) { ... });
//   std::shared_ptr<klotski::AdLoader> loader = net.createLoader();
//
// Times are unscaled seconds of the scene's clock (so headless runs repeat frame for frame).
// Callbacks: posted to the scene's main-thread queue (they arrive at the start of a frame) when
// the request asks for the main thread and the settings say "main"; otherwise delivered on the
// network's own thread, in order. When the component is destroyed its thread stops: callbacks
// not yet delivered are dropped (one under way is waited for). The component owns its overlay canvas (a child object); the
// loaders and ads it hands out may outlive it and then do nothing.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "game/protocol/ad_network.hpp"
#include "services/adnetwork/ad_network_settings.hpp"

namespace klotski {

class AdVideoOverlay;
class AdBannerStrip;

enum class AdKind { Rewarded = 0, Interstitial = 1, Banner = 2 };

class LocalAdNetwork : public engine::Component, public AdNetwork {
 public:
  struct Hooks {
    std::function<bool()> soundMuted;        // true: videos play without sound (the game's music is off)
    std::function<bool()> networkReachable;  // null: always reachable
  };
  // The banner strip's height in canvas pixels (the 320 × 50 express size at three pixels a point).
  static constexpr float kBannerHeight = 150;
  static constexpr int kCanvasOrder = 900;  // the videos: over every screen and dialog of the game
  // The banner strip: under the game's canvases, which keep their screens above the strip, so the
  // dim layer of a dialog covers the strip as it covers the rest of the screen.
  static constexpr int kBannerCanvasOrder = -10;

  explicit LocalAdNetwork(AdNetworkSettings settings = {}, Hooks hooks = {});
  ~LocalAdNetwork() override;

  // AdNetwork
  void start(const AdNetworkConfig& config, std::function<void(bool, const std::string&)> done) override;
  bool started() const override;
  std::shared_ptr<AdLoader> createLoader() override;

  // The settings in force; changes apply to later requests.
  AdNetworkSettings& settings();
  const AdNetworkConfig& config() const;
  // What is on screen.
  bool videoOnScreen() const;
  bool bannerOnScreen() const;
  AdVideoOverlay* videoOverlay() const;
  AdBannerStrip* bannerStrip() const;
  // Requests received so far, by kind.
  int requestCount(AdKind kind) const;

  void awake() override;
  void onDestroy() override;

  struct Core;  // shared with the loaders and ads handed out

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace klotski
