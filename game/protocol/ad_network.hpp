#pragma once
// The ad network as the game's ad workers speak to it: starting the network, requesting a
// rewarded video, a full-screen (interstitial) video or a banner, the loaded ads, and the
// listeners through which the network answers. The game's workers (game/ads) use only this
// surface; the network on this machine (services/adnetwork) implements it, and a phone build
// would put its network's binding behind the same classes.
//
//   std::shared_ptr<klotski::AdLoader> loader = network.createLoader();
//   klotski::AdRequest request;  request.codeId = "900000001";  request.rewardName = "银币";
//   loader->requestRewardVideo(request, myListener, /*callbacksOnMainThread=*/true);
//   // later: myListener->OnRewardVideoAdLoad(ad);  ad->setInteractionListener(l);  ad->show();
//
// Threads: a request asks for its callbacks on the main thread; a network may still call from a
// thread of its own, so listeners must be ready for that (the game's workers post such calls to
// the main thread before acting on them). Calls into the network come from the main thread.
// Ownership: the network keeps the listeners it was given (shared) until it has no more to tell
// them; an ad object is the caller's, and dispose() lets the network free it. An ad that is on
// screen when it is disposed plays on to its close and still reports to its listeners.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace klotski {

// Error codes the network answers a failed load or show with (OnError, and the reason of a
// video error). A network may answer others; the workers log them as unknown and treat them as
// a failed load.
namespace ad_error {
inline constexpr int kNoFill = 20001;          // no ad for this request
inline constexpr int kNetworkError = 20002;    // the network cannot be reached
inline constexpr int kTimeout = 20003;         // the network gave up waiting for an ad
inline constexpr int kBadSlot = 20004;         // the slot code id is not known
inline constexpr int kNotStarted = 20005;      // requested before the network started
inline constexpr int kFrequencyCapped = 20006; // too many ads for this user just now
inline constexpr int kPlaybackError = 20007;   // the video could not be played
// The name of a known code ("no fill", ...), or empty for a code outside the list.
std::string_view name(int code);
}  // namespace ad_error

enum class AdOrientation { Vertical, Horizontal };

// What the workers ask for. Sizes are the accepted creative sizes; seconds and milliseconds as named.
struct AdRequest {
  std::string codeId;  // the slot's code id at the network (a build setting)
  std::string userId;
  std::string mediaExtra;
  AdOrientation orientation = AdOrientation::Vertical;
  std::string rewardName;  // rewarded videos: what the reward is called, and how much
  int rewardAmount = 0;
  bool supportDeepLink = false;
  int imageWidth = 0, imageHeight = 0;       // accepted image size (full-screen videos)
  float expressWidth = 0, expressHeight = 0; // accepted express view size (banners)
  int slideIntervalSeconds = 0;              // banners: seconds between two contents
  // The mediation layer's part of the request.
  struct Mediation {
    std::map<std::string, std::string> extras;  // named extra objects handed to the mediation
    std::string scenarioId;
    std::string miniProgramAppId;
    bool bidNotify = false;
    bool useSurfaceView = false;
    bool allowShowCloseButton = false;
    bool muted = false;
    float volume = 1.0f;  // 0..1
  } mediation;
};

// What the network is started with. The identifiers are settings of the build; a network never
// logs them.
struct AdNetworkConfig {
  std::string appId;
  std::string appName;
  bool useMediation = true;
  bool debug = false;
  int themeStatus = 0;                           // the network's own screens: 0 light
  bool allowShowNotify = true;                   // download notifications allowed
  bool supportMultiProcess = false;
  std::vector<int> directDownloadNetworkTypes;   // networks on which apps download without asking (codes)
  std::string mediationLocalConfig;              // opaque to the game, passed through
  // The user segment the mediation layer is told about.
  struct UserSegment {
    int age = 0;
    std::string gender;
    std::string channel;
    std::string subChannel;
    std::string userId;
    std::string userValueGroup;
    std::map<std::string, std::string> customInfos;
  } mediationUser;
  // What the network may read of the device.
  struct Privacy {
    bool canUsePhoneState = false;
    bool canUsePermissionRecordAudio = false;
    bool canUseLocation = false;
    double latitude = 0, longitude = 0;          // given instead, when the location may not be read
    bool canUseOaid = false;
    bool limitPersonalAds = false;
    bool programmaticRecommend = false;
    bool forbiddenCaid = false;
    std::vector<std::string> appList;            // the applications reported as installed
    std::vector<std::string> devImeis;           // the device identifiers reported
  } privacy;
};

// --- Rewarded videos --------------------------------------------------------------------------

// Extra facts of a reward (rewardType > 0 rewards).
struct RewardBundle {
  std::string rewardName;
  int rewardAmount = 0;
  float rewardPropose = 0;  // share of the full reward this callback stands for (0..1)
};

class RewardAdInteractionListener {
 public:
  virtual ~RewardAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdVideoBarClick() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnVideoError() {}
  virtual void OnVideoSkip() {}
  // rewardType 0 is the basic reward.
  virtual void OnRewardArrived(bool /*isRewardValid*/, int /*rewardType*/, const RewardBundle& /*extraInfo*/) {}
};

// Whether the player may watch another video at the end of one ("play again"), and for what.
struct PlayAgainCondition {
  bool isEnablePlayAgain = false;
  std::string rewardName;
  std::string rewardAmount;  // as shown, e.g. "2个"
};

class RewardPlayAgainController {
 public:
  virtual ~RewardPlayAgainController() = default;
  // Answers through the callback (at once or later); nextPlayAgainCount counts from 1.
  virtual void GetPlayAgainCondition(int nextPlayAgainCount, std::function<void(PlayAgainCondition)> callback) = 0;
};

class RewardVideoAd {
 public:
  virtual ~RewardVideoAd() = default;
  virtual void setInteractionListener(std::shared_ptr<RewardAdInteractionListener> listener) = 0;
  // Told about a play-again video (one the player chose at the end of this one).
  virtual void setAgainInteractionListener(std::shared_ptr<RewardAdInteractionListener> listener) = 0;
  virtual void setPlayAgainController(std::shared_ptr<RewardPlayAgainController> controller) = 0;
  // Puts the video on screen (once; a second call does nothing).
  virtual void show() = 0;
  virtual void dispose() = 0;
};

class RewardVideoAdListener {
 public:
  virtual ~RewardVideoAdListener() = default;
  virtual void OnError(int code, const std::string& message) = 0;
  virtual void OnRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> ad) = 0;
  virtual void OnExpressRewardVideoAdLoad(std::shared_ptr<RewardVideoAd> /*ad*/) {}
  // The video's media is on the device.
  virtual void OnRewardVideoCached() {}
  virtual void OnRewardVideoCached(std::shared_ptr<RewardVideoAd> /*ad*/) {}
};

// --- Full-screen (interstitial) videos ----------------------------------------------------------

class FullScreenVideoAdInteractionListener {
 public:
  virtual ~FullScreenVideoAdInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdVideoBarClick() {}
  virtual void OnAdClose() {}
  virtual void OnVideoComplete() {}
  virtual void OnVideoError() {}
  virtual void OnSkippedVideo() {}
};

class FullScreenVideoAd {
 public:
  virtual ~FullScreenVideoAd() = default;
  virtual void setInteractionListener(std::shared_ptr<FullScreenVideoAdInteractionListener> listener) = 0;
  virtual void show() = 0;
  virtual void dispose() = 0;
};

class FullScreenVideoAdListener {
 public:
  virtual ~FullScreenVideoAdListener() = default;
  virtual void OnError(int code, const std::string& message) = 0;
  virtual void OnFullScreenVideoAdLoad(std::shared_ptr<FullScreenVideoAd> ad) = 0;
  virtual void OnFullScreenVideoCached() {}
  virtual void OnFullScreenVideoCached(std::shared_ptr<FullScreenVideoAd> /*ad*/) {}
};

// --- Banners ----------------------------------------------------------------------------------

class BannerInteractionListener {
 public:
  virtual ~BannerInteractionListener() = default;
  virtual void OnAdShow() {}
  virtual void OnAdClicked() {}
};

// The player said they do not want this banner (its close control).
class BannerDislikeListener {
 public:
  virtual ~BannerDislikeListener() = default;
  virtual void OnSelected(int /*index*/, const std::string& /*reason*/, bool /*enforce*/) {}
  virtual void OnCancel() {}
  virtual void OnShow() {}
};

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  virtual void setSlideIntervalTime(int milliseconds) = 0;
  virtual void setInteractionListener(std::shared_ptr<BannerInteractionListener> listener) = 0;
  virtual void setDislikeListener(std::shared_ptr<BannerDislikeListener> listener) = 0;
  // Puts the banner on screen at the offset from its edge (pixels); it stays until disposed.
  virtual void show(float x, float y) = 0;
  virtual void dispose() = 0;
};

class BannerAdListener {
 public:
  virtual ~BannerAdListener() = default;
  virtual void OnError(int code, const std::string& message) = 0;
  virtual void OnBannerAdLoad(std::shared_ptr<BannerAd> ad) = 0;
};

// --- The network -----------------------------------------------------------------------------

// Sends requests; one per kind of ad, answering each request exactly once (an error or an ad),
// unless the network stops first.
class AdLoader {
 public:
  virtual ~AdLoader() = default;
  virtual void requestRewardVideo(const AdRequest& request, std::shared_ptr<RewardVideoAdListener> listener,
                                  bool callbacksOnMainThread) = 0;
  virtual void requestFullScreenVideo(const AdRequest& request, std::shared_ptr<FullScreenVideoAdListener> listener,
                                      bool callbacksOnMainThread) = 0;
  virtual void requestBanner(const AdRequest& request, std::shared_ptr<BannerAdListener> listener,
                             bool callbacksOnMainThread) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Starts the network; the callback (success, message) comes once, on the main thread.
  virtual void start(const AdNetworkConfig& config, std::function<void(bool, const std::string&)> done) = 0;
  virtual bool started() const = 0;
  virtual std::shared_ptr<AdLoader> createLoader() = 0;
};

}  // namespace klotski
