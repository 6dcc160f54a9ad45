#pragma once
// How the local ad network behaves, so that every path of the game's ad workers can be played or
// scripted: whether a request fills, how long it takes, which error it answers, how a video then
// plays (its length, when the reward comes, when the close control appears, whether it errors
// part-way or is closed before the reward), and on which thread the callbacks arrive.
// Read from assets/config/AdNetwork.json; tests fill the records directly.
//
//   klotski::AdNetworkSettings s;                          // every request fills after 1 s
//   s.rewarded.script = {{.fill = false}, {.fill = false}}; // the first two rewarded loads fail
//   s.rewarded.outcome.errorAtSeconds = 4;                 // later videos error 4 s in
//   s.callbackThread = "worker";                           // callbacks from the network's thread
//
// Seconds are of the game's unscaled time (the real time of a windowed game, the frames of a
// headless one). A member missing from the file keeps its default.
#include <string>
#include <vector>

#include "engine/core/json_io.hpp"

namespace klotski {

// How the network answers one request, and how the ad then plays.
struct AdOutcome {
  bool fill = true;
  int errorCode = 0;           // when it does not fill: the code answered (0: no fill)
  std::string errorMessage;    // empty: the code's name
  float latencySeconds = -1;   // -1: the kind's latency
  bool silent = false;         // never answers (the worker's load timer runs out)
  float errorAtSeconds = -1;   // the video stops with an error this far in (-1: never)
  float closeAtSeconds = -1;   // the viewer closes the video this far in (-1: only by its close control)
  bool rewardTwice = false;    // the reward callback comes twice
  bool rewardValid = true;     // the validity flag the reward callback carries
};
ENGINE_JSON_RECORD(AdOutcome, fill, errorCode, errorMessage, latencySeconds, silent, errorAtSeconds, closeAtSeconds,
                   rewardTwice, rewardValid)

struct AdKindSettings {
  float latencySeconds = 1.0f;
  AdOutcome outcome;               // every request after the scripted ones
  std::vector<AdOutcome> script;   // the first requests of the run, in order
  float durationSeconds = 15;      // length of a video
  float rewardAtFraction = 0.9f;   // rewarded videos: share watched when the reward comes
  float closeAllowedAfterSeconds = 5;  // the close (rewarded) or skip (full-screen) control appears
};
ENGINE_JSON_RECORD(AdKindSettings, latencySeconds, outcome, script, durationSeconds, rewardAtFraction,
                   closeAllowedAfterSeconds)

struct AdNetworkSettings {
  float startSeconds = 0.3f;  // from start() to its callback
  bool startFails = false;    // the start callback reports a failure (the network then answers kNotStarted)
  // "main": callbacks come on the main thread when the request asks for it (as a phone's network
  // does); "worker": always from the network's own thread.
  std::string callbackThread = "main";
  AdKindSettings rewarded = defaultRewarded();
  AdKindSettings interstitial = defaultInterstitial();
  AdKindSettings banner = defaultBanner();
  // The house messages a banner rotates through (one per slide interval).
  std::vector<std::string> bannerMessages = defaultBannerMessages();

  static AdKindSettings defaultRewarded();
  static AdKindSettings defaultInterstitial();
  static AdKindSettings defaultBanner();
  static std::vector<std::string> defaultBannerMessages();
};
ENGINE_JSON_RECORD(AdNetworkSettings, startSeconds, startFails, callbackThread, rewarded, interstitial, banner,
                   bannerMessages)

// The file's settings; a missing or damaged file is logged and the defaults are used.
AdNetworkSettings loadAdNetworkSettings(const std::string& path);

}  // namespace klotski
