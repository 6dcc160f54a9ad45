/*
 * Answers ad requests inside the process and plays the ads it fills. A loader hands each request
 * to Core, which picks the answer from the settings, waits out the latency on the component's
 * timer and passes the listener calls to the main-thread queue or the network's own thread. A
 * filled ad, when shown, packs its listeners and a delivery function into a session for the video
 * overlay or the banner strip. Loaders, ads and pending callbacks hold Core weakly, so they do
 * nothing once it has gone. Listeners must be set on an ad before it is shown, because the session
 * takes those present at that moment.
 */
#include "services/adnetwork/local_ad_network.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "services/adnetwork/ad_banner_strip.hpp"
#include "services/adnetwork/ad_video_overlay.hpp"

namespace klotski {
namespace {

// Calls handed to the network's own thread run there one after another, in order, until it is
// stopped: then the calls not begun are dropped, the one under way is waited for, and later posts
// are dropped too.
class CallbackThread {
 public:
  // The join is needed here: destroying a std::thread that is still joinable ends the program.
  ~CallbackThread() { stop(); }
  // Safe from any thread but the network's own.
  void stop() {
    // Pending calls are moved here so that they are destroyed after the lock is released. A
    // captured object's destructor might call post, which would block for good on a mutex this
    // thread already holds.
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Set under the lock so that run cannot test its condition, miss the change and then sleep
      // through the notification.
      stop_ = true;
      dropped.swap(queue_);
    }
    cv_.notify_all();
    if (!dropped.empty())
      engine::log::debug("AdNetwork: " + std::to_string(dropped.size()) +
                         " callbacks dropped, the network's owner has gone");
    dropped.clear();  // off the lock: a listener's last reference may go here
    // Reading thread_ without the lock works because post starts a thread only while stop_ is
    // false. The network's own thread may not come here, as it would be joining itself. A later
    // call finds nothing joinable and returns.
    if (thread_.joinable()) thread_.join();
  }
  void post(std::function<void()> fn) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stop_) {
        // The thread starts with the first call posted, so a network that delivers everything
        // through the main queue never creates one.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        queue_.push_back(std::move(fn));
        // A moved-from std::function may hold anything, so it is cleared by hand; below, a
        // non-empty fn then means that it was not queued.
        fn = nullptr;
      }
    }
    if (fn) return;  // stopped: dropped here, off the lock
    cv_.notify_one();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      // The condition covers both spurious wake-ups and a notification sent before the wait began,
      // which would otherwise be lost.
      cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      std::function<void()> fn = std::move(queue_.front());
      queue_.pop_front();
      // The listener runs unlocked so that it may post further calls, and so that other threads
      // can post or set the stop flag while it works.
      lock.unlock();
      // An exception that left the thread's function would end the program, so it is logged here
      // and the next call goes ahead.
      try {
        fn();
      } catch (const std::exception& e) {
        engine::log::error(std::string("AdNetwork: a listener threw: ") + e.what());
      } catch (...) {
        engine::log::error("AdNetwork: a listener threw");
      }
      fn = nullptr;  // the listener's last reference may go here, off the lock
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::thread thread_;
  // Guarded by mutex_ and never set back to false, so a stopped thread stays stopped.
  bool stop_ = false;
};

// Exactly nine ASCII digits: "123456789" passes, while eight digits, or nine characters with a
// letter among them, do not.
bool validCodeId(const std::string& id) {
  return id.size() == 9 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const char* kindName(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded: return "rewarded video";
    case AdKind::Interstitial: return "full-screen video";
    case AdKind::Banner: return "banner";
  }
  return "ad";
}

}  // namespace

// The component holds the lasting reference and the others lock a weak one just for the length of
// a call. Core has to be created through a shared pointer, since weak_from_this yields an empty
// reference otherwise.
struct LocalAdNetwork::Core : std::enable_shared_from_this<LocalAdNetwork::Core> {
  LocalAdNetwork* owner = nullptr;  // cleared when the component goes
  AdNetworkSettings settings;
  Hooks hooks;
  AdNetworkConfig config;
  bool started = false;
  bool starting = false;
  // Indexed by the numeric value of AdKind, so a new kind needs a larger array as well as a case
  // in kindSettings.
  std::array<int, 3> requests{};
  std::shared_ptr<engine::MainThreadQueue> mainQueue;
  CallbackThread thread;
  // Both pointers refer to components in the scene, set in awake and cleared in onDestroy; they
  // are null outside that span and have to be checked before use.
  AdVideoOverlay* overlay = nullptr;
  AdBannerStrip* banner = nullptr;
  const void* videoOwner = nullptr;  // the ad object whose video is on screen

  AdKindSettings& kindSettings(AdKind kind) {
    switch (kind) {
      case AdKind::Rewarded: return settings.rewarded;
      case AdKind::Interstitial: return settings.interstitial;
      case AdKind::Banner: return settings.banner;
    }
    return settings.rewarded;
  }

  // Hands a callback to the listener's thread.
  void deliver(bool mainRequested, std::function<void()> call) {
    // The main queue is used only if the request asked for it, the setting is not "worker" and the
    // queue exists; otherwise the call goes to the network's thread. The setting is read at each
    // delivery, so a change also affects ads already handed out.
    if (mainRequested && settings.callbackThread != "worker" && mainQueue) {
      mainQueue->post(std::move(call));
    } else {
      thread.post(std::move(call));
    }
  }
  AdDelivery delivery(bool mainRequested) {
    // Weak because a session can stay with the overlay for a whole video and must not keep Core
    // alive. Calls made after Core has gone are dropped.
    std::weak_ptr<Core> weak = weak_from_this();
    return [weak, mainRequested](std::function<void()> call) {
      if (auto c = weak.lock()) c->deliver(mainRequested, std::move(call));
    };
  }

  // Decides how one request is answered and schedules the answer.
  void request(AdKind kind, const AdRequest& req, bool mainRequested, std::function<void(const AdOutcome&)> onFill,
               std::function<void(int, std::string)> onError) {
    // Before awake and after onDestroy there is no owner to run the timer, so the request is
    // neither counted nor answered.
    if (!owner) return;
    // Counted ahead of the checks below, so a request that fails them still uses up its entry in
    // the script.
    const int n = requests[std::size_t(kind)]++;
    AdKindSettings& k = kindSettings(kind);
    // With a script of two outcomes, requests 0 and 1 take them in turn, and from request 2 on the
    // kind's general outcome applies.
    const AdOutcome o = std::size_t(n) < k.script.size() ? k.script[std::size_t(n)] : k.outcome;
    int code = 0;
    std::string message;
    // A negative latency in the outcome means the kind's own: -1 with a kind latency of 0.5 waits
    // 0.5 seconds, while 0 really means no wait.
    float latency = o.latencySeconds >= 0 ? o.latencySeconds : k.latencySeconds;
    // The first failing check decides, so a scripted outcome counts only once the network is
    // started, the slot id is well formed and the network is reachable.
    if (!started) {
      code = ad_error::kNotStarted;
      latency = 0;
    } else if (!validCodeId(req.codeId)) {
      code = ad_error::kBadSlot;
      message = "no slot '" + req.codeId + "'";
    } else if (hooks.networkReachable && !hooks.networkReachable()) {
      code = ad_error::kNetworkError;
    } else if (o.silent) {
      engine::log::debug(std::string("AdNetwork: ") + kindName(kind) + " request " + std::to_string(n + 1) +
                         " is never answered (scripted)");
      return;
    } else if (!o.fill) {
      // An outcome that does not fill but names no code is reported as kNoFill.
      code = o.errorCode != 0 ? o.errorCode : ad_error::kNoFill;
      message = o.errorMessage;
    }
    // Code 0 stands for a fill. An error without its own text gets the code's name, or "error" and
    // the number when the code has no name.
    if (code != 0 && message.empty()) {
      std::string_view name = ad_error::name(code);
      message = name.empty() ? "error " + std::to_string(code) : std::string(name);
    }
    std::weak_ptr<Core> weak = weak_from_this();
    // The outcome travels by copy, so changing the settings during the wait does not alter what
    // was decided for this request.
    owner->invokeRealtime(std::max(0.0f, latency), [weak, code, message, mainRequested, onFill, onError, o] {
      auto c = weak.lock();
      if (!c) return;
      if (code != 0) {
        c->deliver(mainRequested, [onError, code, message] { onError(code, message); });
      } else {
        // Runs directly on the timer and not through deliver: the loader's closure builds the ad
        // here and then delivers the listener calls itself.
        onFill(o);
      }
    });
  }

  // A full-screen video wants the screen.
  bool showVideo(const void* ad, VideoSession session) {
    // False means that nothing was played; the ad then reports OnVideoError to its listener. That
    // happens when the component has gone or another video is on screen.
    if (!owner || !overlay) return false;
    if (overlay->onScreen()) {
      engine::log::error(std::string("AdNetwork: a ") + kindName(session.kind) +
                         " cannot be shown while another ad is on screen; refused");
      return false;
    }
    videoOwner = ad;
    std::weak_ptr<Core> weak = weak_from_this();
    session.finished = [weak] {
      if (auto c = weak.lock()) c->videoOwner = nullptr;
    };
    overlay->play(std::move(session));
    return true;
  }
};

namespace {

using Core = LocalAdNetwork::Core;

// One filled rewarded video, good for a single show. It carries the outcome decided at request
// time, so what the overlay plays follows the same script entry that filled the request.
class LocalRewardVideoAd final : public RewardVideoAd {
 public:
  LocalRewardVideoAd(std::weak_ptr<Core> core, AdRequest request, AdOutcome outcome, AdKindSettings timing, bool main)
      : core_(std::move(core)), request_(std::move(request)), outcome_(outcome), timing_(std::move(timing)), main_(main) {}
  void setInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override { listener_ = std::move(l); }
  void setAgainInteractionListener(std::shared_ptr<RewardAdInteractionListener> l) override { again_ = std::move(l); }
  void setPlayAgainController(std::shared_ptr<RewardPlayAgainController> c) override { controller_ = std::move(c); }
  void show() override {
    auto c = core_.lock();
    if (!c) return;
    if (shown_ || disposed_) {
      engine::log::error(std::string("AdNetwork: a rewarded video that was ") + (shown_ ? "shown" : "disposed") +
                         " cannot be shown again");
      return;
    }
    // Set before the overlay is asked, so a show refused because another video is playing uses up
    // the ad too, and a retry is only logged.
    shown_ = true;
    VideoSession s;
    s.kind = AdKind::Rewarded;
    s.timing = timing_;
    s.outcome = outcome_;
    s.request = request_;
    s.reward = listener_;
    s.again = again_;
    s.controller = controller_;
    s.deliver = c->delivery(main_);
    if (!c->showVideo(this, s)) {
      // The closure holds its own reference to the listener, which therefore lives until the call
      // has run even if the ad is released first.
      if (auto l = listener_) c->deliver(main_, [l] { l->OnVideoError(); });
    }
  }
  // Only blocks a later show; a video already playing is left to run.
  void dispose() override { disposed_ = true; }

 private:
  std::weak_ptr<Core> core_;
  AdRequest request_;
  AdOutcome outcome_;
  AdKindSettings timing_;
  bool main_;
  std::shared_ptr<RewardAdInteractionListener> listener_, again_;
  std::shared_ptr<RewardPlayAgainController> controller_;
  bool shown_ = false;
  bool disposed_ = false;
};

// Follows the same single-use rules as the rewarded ad, a refused show included. Its session fills
// in the fullScreen listener and leaves the reward, again and controller fields unset.
class LocalFullScreenVideoAd final : public FullScreenVideoAd {
 public:
  LocalFullScreenVideoAd(std::weak_ptr<Core> core, AdRequest request, AdOutcome outcome, AdKindSettings timing,
                         bool main)
      : core_(std::move(core)), request_(std::move(request)), outcome_(outcome), timing_(std::move(timing)), main_(main) {}
  void setInteractionListener(std::shared_ptr<FullScreenVideoAdInteractionListener> l) override {
    listener_ = std::move(l);
  }
  void show() override {
    auto c = core_.lock();
    if (!c) return;
    if (shown_ || disposed_) {
      engine::log::error(std::string("AdNetwork: a full-screen video that was ") + (shown_ ? "shown" : "disposed") +
                         " cannot be shown again");
      return;
    }
    shown_ = true;
    VideoSession s;
    s.kind = AdKind::Interstitial;
    s.timing = timing_;
    s.outcome = outcome_;
    s.request = request_;
    s.fullScreen = listener_;
    s.deliver = c->delivery(main_);
    if (!c->showVideo(this, s)) {
      if (auto l = listener_) c->deliver(main_, [l] { l->OnVideoError(); });
    }
  }
  void dispose() override { disposed_ = true; }

 private:
  std::weak_ptr<Core> core_;
  AdRequest request_;
  AdOutcome outcome_;
  AdKindSettings timing_;
  bool main_;
  std::shared_ptr<FullScreenVideoAdInteractionListener> listener_;
  bool shown_ = false;
  bool disposed_ = false;
};

// Unlike the videos, a banner may be shown repeatedly until it is disposed. The strip is given
// this object's address to tell whose banner it is asked to show, adjust or hide.
class LocalBannerAd final : public BannerAd {
 public:
  LocalBannerAd(std::weak_ptr<Core> core, AdRequest request, bool main)
      : core_(std::move(core)), request_(std::move(request)), main_(main) {
    // Seconds become milliseconds: 20 gives 20000, while zero or a negative value falls back to
    // 30000.
    slideMs_ = request_.slideIntervalSeconds > 0 ? request_.slideIntervalSeconds * 1000 : 30000;
  }
  // The strip knows the ad by its address, so it has to be told before that address can pass to
  // another object.
  ~LocalBannerAd() override { dispose(); }
  void setSlideIntervalTime(int ms) override {
    if (ms > 0) slideMs_ = ms;
    // Passed on at once as well as kept: the stored value is what a later show puts into the
    // session.
    if (auto c = core_.lock(); c && c->banner) c->banner->setSlideInterval(this, slideMs_);
  }
  void setInteractionListener(std::shared_ptr<BannerInteractionListener> l) override { interaction_ = std::move(l); }
  void setDislikeListener(std::shared_ptr<BannerDislikeListener> l) override { dislike_ = std::move(l); }
  // The position asked for is ignored, as the strip has its own place on the canvas.
  void show(float, float) override {
    auto c = core_.lock();
    if (!c || !c->banner || disposed_) return;
    BannerSession s;
    s.request = request_;
    s.slideIntervalMs = slideMs_;
    s.messages = c->settings.bannerMessages;
    s.interaction = interaction_;
    s.dislike = dislike_;
    s.deliver = c->delivery(main_);
    c->banner->show(std::move(s), this);
  }
  void dispose() override {
    disposed_ = true;
    if (auto c = core_.lock(); c && c->banner) c->banner->hide(this);
  }

 private:
  std::weak_ptr<Core> core_;
  AdRequest request_;
  bool main_;
  int slideMs_ = 30000;
  std::shared_ptr<BannerInteractionListener> interaction_;
  std::shared_ptr<BannerDislikeListener> dislike_;
  bool disposed_ = false;
};

// Turns each request into two closures, one for a fill and one for an error, of which at most one
// runs. With no listener the request is dropped before Core sees it, so it is not counted.
class LocalAdLoader final : public AdLoader {
 public:
  explicit LocalAdLoader(std::weak_ptr<Core> core) : core_(std::move(core)) {}

  void requestRewardVideo(const AdRequest& request, std::shared_ptr<RewardVideoAdListener> listener,
                          bool main) override {
    auto c = core_.lock();
    if (!c || !listener) return;
    std::weak_ptr<Core> weak = core_;
    c->request(
        AdKind::Rewarded, request, main,
        [weak, request, listener, main](const AdOutcome& o) {
          auto c = weak.lock();
          if (!c) return;
          // The timing is read as the fill arrives, whereas the outcome was fixed when the request
          // came in.
          auto ad = std::make_shared<LocalRewardVideoAd>(weak, request, o, c->settings.rewarded, main);
          c->deliver(main, [listener, ad] {
            // The three calls share one delivery, so they keep this order and no other callback on
            // the same thread gets between them. The closure holds the ad until then; a listener
            // that wants to show it later must keep a reference.
            listener->OnRewardVideoAdLoad(ad);
            listener->OnRewardVideoCached();
            listener->OnRewardVideoCached(ad);
          });
        },
        [listener](int code, const std::string& message) { listener->OnError(code, message); });
  }

  void requestFullScreenVideo(const AdRequest& request, std::shared_ptr<FullScreenVideoAdListener> listener,
                              bool main) override {
    auto c = core_.lock();
    if (!c || !listener) return;
    std::weak_ptr<Core> weak = core_;
    c->request(
        AdKind::Interstitial, request, main,
        [weak, request, listener, main](const AdOutcome& o) {
          auto c = weak.lock();
          if (!c) return;
          auto ad = std::make_shared<LocalFullScreenVideoAd>(weak, request, o, c->settings.interstitial, main);
          // One delivery again, with the same fixed order of load first and then the two cached
          // calls.
          c->deliver(main, [listener, ad] {
            listener->OnFullScreenVideoAdLoad(ad);
            listener->OnFullScreenVideoCached();
            listener->OnFullScreenVideoCached(ad);
          });
        },
        [listener](int code, const std::string& message) { listener->OnError(code, message); });
  }

  void requestBanner(const AdRequest& request, std::shared_ptr<BannerAdListener> listener, bool main) override {
    auto c = core_.lock();
    if (!c || !listener) return;
    std::weak_ptr<Core> weak = core_;
    c->request(
        AdKind::Banner, request, main,
        [weak, request, listener, main](const AdOutcome&) {
          auto c = weak.lock();
          if (!c) return;
          auto ad = std::make_shared<LocalBannerAd>(weak, request, main);
          // A listener that keeps no reference loses the banner right after this call, and the
          // ad's destructor then takes it off the strip.
          c->deliver(main, [listener, ad] { listener->OnBannerAdLoad(ad); });
        },
        [listener](int code, const std::string& message) { listener->OnError(code, message); });
  }

 private:
  std::weak_ptr<Core> core_;
};

}  // namespace

// Core exists from here on, so loaders can be created before awake, but their requests go
// unanswered until awake sets the owner.
LocalAdNetwork::LocalAdNetwork(AdNetworkSettings settings, Hooks hooks) : core_(std::make_shared<Core>()) {
  core_->settings = std::move(settings);
  core_->hooks = std::move(hooks);
}

// The network's thread is stopped before the core can go, so the core never goes on that thread.
LocalAdNetwork::~LocalAdNetwork() { core_->thread.stop(); }

void LocalAdNetwork::awake() {
  core_->owner = this;
  core_->mainQueue = scene().mainThreadQueue();
  // The network's own canvases: the banner strip under the game's, the video over every screen.
  engine::GameObject& root = gameObject();
  auto& bannerCanvas = root.addChild("AdBannerCanvas");
  bannerCanvas.addComponent<engine::Canvas>().order = kBannerCanvasOrder;
  auto& banner = bannerCanvas.addChild("Banner");
  core_->banner = &banner.addComponent<AdBannerStrip>();
  auto& ui = root.addChild("AdCanvas");
  ui.addComponent<engine::Canvas>().order = kCanvasOrder;
  auto& video = ui.addChild("Video");
  AdVideoOverlay& overlay = video.addComponent<AdVideoOverlay>();
  std::weak_ptr<Core> weak = core_;
  // Asked through Core on every call, so the answer follows the game's current state; without a
  // hook, or once Core has gone, it is false and the video has sound.
  overlay.soundMuted = [weak] {
    auto c = weak.lock();
    return c && c->hooks.soundMuted && c->hooks.soundMuted();
  };
  core_->overlay = &overlay;
}

void LocalAdNetwork::onDestroy() {
  // Nothing is delivered for a scene that is going: the thread's queued callbacks are dropped.
  core_->thread.stop();
  // Cleared only after the thread has been joined, so a callback that was still running there does
  // not lose these pointers halfway. Ads shown afterwards find them null and do nothing on screen.
  core_->owner = nullptr;
  core_->overlay = nullptr;
  core_->banner = nullptr;
}

void LocalAdNetwork::start(const AdNetworkConfig& config, std::function<void(bool, const std::string&)> done) {
  // Refused while a start is pending or after one has succeeded. A failed start leaves both flags
  // false, so the game can try again.
  if (core_->started || core_->starting) {
    engine::log::error("AdNetwork: start asked again; ignored");
    return;
  }
  core_->config = config;
  core_->starting = true;
  std::weak_ptr<Core> weak = core_;
  invokeRealtime(std::max(0.0f, core_->settings.startSeconds), [weak, done] {
    auto c = weak.lock();
    if (!c) return;
    c->starting = false;
    // Read when the wait is over, so a test can still change the result after calling start.
    const bool ok = !c->settings.startFails;
    c->started = ok;
    engine::log::debug(std::string("AdNetwork: ") + (ok ? "started for " + c->config.appName : "failed to start"));
    if (done) done(ok, ok ? "ok" : "the ad network did not start (scripted)");
  });
}

bool LocalAdNetwork::started() const { return core_->started; }

std::shared_ptr<AdLoader> LocalAdNetwork::createLoader() { return std::make_shared<LocalAdLoader>(core_); }

AdNetworkSettings& LocalAdNetwork::settings() { return core_->settings; }
const AdNetworkConfig& LocalAdNetwork::config() const { return core_->config; }
bool LocalAdNetwork::videoOnScreen() const { return core_->overlay && core_->overlay->onScreen(); }
bool LocalAdNetwork::bannerOnScreen() const { return core_->banner && core_->banner->onScreen(); }
// Null before awake and after onDestroy; the pointer is good only while the component lives in the
// scene.
AdVideoOverlay* LocalAdNetwork::videoOverlay() const { return core_->overlay; }
AdBannerStrip* LocalAdNetwork::bannerStrip() const { return core_->banner; }
int LocalAdNetwork::requestCount(AdKind kind) const { return core_->requests[std::size_t(kind)]; }

}  // namespace klotski
