#pragma once
// The full-screen video of the local ad network: an animated house ad for the game (the main
// block sliding out through the exit of a small board), a countdown, a progress bar, and the
// controls a viewer has on a phone: for a rewarded video a close control that appears after a
// while (closing before the reward asks first) and an end card that may offer to play again; for
// a full-screen video a skip control and an end card. A looping jingle plays unless muted.
// It reports to the session's listeners through the session's delivery rule:
//   rewarded:    OnAdShow, OnRewardArrived at the reward point (rewardAtFraction of the length;
//                scripted to come again at the end), OnVideoComplete at the end, OnVideoError
//                (scripted), OnAdClose when closed;
//                a play-again video reports to the "again" listener, the final close to the first.
//   full-screen: OnAdShow, OnVideoComplete, OnSkippedVideo, OnVideoError, OnAdClose.
// A video that errors shows a short error card and leaves without a close callback.
// Time is the scene's unscaled time. One video at a time (the network refuses a second).
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "services/adnetwork/ad_sessions.hpp"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class RectTransform;
class UiText;
}  // namespace engine

namespace klotski {

class AdVideoOverlay : public engine::Component {
 public:
  enum class Phase { Hidden, Playing, Confirm, EndCard, Error };
  static constexpr float kErrorCardSeconds = 1.5f;

  // True when videos should play without sound (checked every frame).
  std::function<bool()> soundMuted;

  // Puts the video on screen and reports OnAdShow.
  void play(VideoSession session);
  // The jingle, synthesised once a process on a worker behind the main thread, started by the
  // first call (the scene asks for it after its first frame; a video waits for it if it comes
  // first).
  static std::shared_future<engine::AudioClipPtr> jingle();
  bool onScreen() const { return phase_ != Phase::Hidden; }
  Phase phase() const { return phase_; }
  AdKind kind() const { return session_.kind; }
  float elapsed() const { return t_; }          // seconds watched of the current video
  float duration() const { return session_.timing.durationSeconds; }
  bool rewardReached() const { return rewardSent_; }
  bool closeAvailable() const;                   // the close or skip control may be used
  bool playAgainOffered() const { return playAgainOffered_; }
  bool playingAgain() const { return again_; }
  float soundVolume() const;                     // what the jingle plays at now (0 when muted)

  // What a tap on each control does.
  void pressClose();          // the close control (rewarded, end cards) or skipping (full-screen)
  void pressKeepWatching();   // the question before losing the reward: go on watching
  void pressGiveUp();         // ... close without the reward
  void pressPlayAgain();
  void pressCallToAction();

  engine::Button* closeButton() const { return close_; }
  engine::Button* skipButton() const { return skip_; }
  engine::Button* keepWatchingButton() const { return keep_; }
  engine::Button* giveUpButton() const { return giveUp_; }
  engine::Button* playAgainButton() const { return playAgain_; }
  const std::string& countdownText() const;

  void awake() override;
  void update(float dt) override;

 private:
  void build();
  void refresh();
  void animate(float t);
  void tell(std::function<void(RewardAdInteractionListener&)> reward,
            std::function<void(FullScreenVideoAdInteractionListener&)> fullScreen, bool toAgain = false);
  void closeAd();
  void finish();
  bool rewarded() const;

  VideoSession session_;
  Phase phase_ = Phase::Hidden;
  float t_ = 0;
  float errorLeft_ = 0;
  bool rewardSent_ = false;
  bool again_ = false;
  int playAgainCount_ = 0;
  bool playAgainOffered_ = false;
  std::string playAgainText_;
  int shownSeconds_ = -1;

  engine::GameObject* view_ = nullptr;
  engine::GameObject* confirm_ = nullptr;
  engine::GameObject* endCard_ = nullptr;
  engine::GameObject* errorCard_ = nullptr;
  engine::GameObject* countdown_ = nullptr;
  engine::GameObject* rewardHint_ = nullptr;
  engine::GameObject* glow_ = nullptr;
  engine::GameObject* mainBlock_ = nullptr;
  engine::RectTransform* progress_ = nullptr;
  engine::UiText* countdownText_ = nullptr;
  engine::UiText* tagline_ = nullptr;
  engine::UiText* closeLabel_ = nullptr;
  engine::UiText* rewardHintText_ = nullptr;
  engine::UiText* endText_ = nullptr;
  engine::UiText* playAgainLabel_ = nullptr;
  engine::Button* close_ = nullptr;
  engine::Button* skip_ = nullptr;
  engine::Button* keep_ = nullptr;
  engine::Button* giveUp_ = nullptr;
  engine::Button* playAgain_ = nullptr;
  engine::AudioSource* sound_ = nullptr;
};

}  // namespace klotski
