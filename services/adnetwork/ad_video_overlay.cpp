/*
 * Plays one video ad at a time as a small state machine: play() takes the session and starts it,
 * update() advances the time and sends the reports that fall due, and the press methods, wired to
 * the buttons in build(), answer the viewer. A change of phase_ is followed by refresh(), which
 * derives the visible controls and texts from the current state, or by finish(), which takes the
 * view down. Listener calls go through tell(), which picks the listener by ad kind and hands the
 * call to the session's delivery function. awake() has to run before play(), since it creates the
 * widgets that play() uses.
 */
#include "services/adnetwork/ad_video_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/clip_synth.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"
#include "services/adnetwork/house_ad_art.hpp"
#include "services/adnetwork/local_ad_network.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// The small board of the house ad, in canvas units.
constexpr float kBoardWidth = 640;
// For a width of 640 the rim is 35.2, a cell (640 - 70.4) / 4 = 142.4 and the height 5 * 142.4 +
// 70.4 = 782.4, so four by five square cells fit exactly inside the rim.
constexpr float kRim = kBoardWidth * 0.055f;
constexpr float kCell = (kBoardWidth - 2 * kRim) / 4;
constexpr float kBoardHeight = 5 * kCell + 2 * kRim;
// One loop of the animation: the main block slides down twice to the exit, the line under the
// board cheers, and the block goes back up twice.
constexpr float kLoopSeconds = 6.0f;
constexpr const char* kTagline = "一步一局，看你几步走出华容道";
constexpr const char* kVictory = "横刀立马，曹操成功脱险！";

GameObject& node(GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos) {
  auto& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().setFixed(anchor, pivot, size, pos);
  return o;
}

GameObject& filled(GameObject& parent, const char* name) {
  auto& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().stretch();
  return o;
}

engine::UiText& text(GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 pos, const std::string& t,
                     float fontSize, Color color) {
  auto& o = node(parent, name, anchor, {0.5f, 0.5f}, size, pos);
  return o.addComponent<engine::UiText>(t, fontSize, color);
}

// An empty label creates no Text child. build() looks up that child on the close and play-again
// buttons to change their texts later, and refresh() relies on finding the close label, so both
// have to be made with some text.
engine::Button& button(GameObject& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos,
                       engine::PicturePtr picture, const std::string& label, float fontSize, Color labelColor) {
  auto& o = node(parent, name, anchor, pivot, size, pos);
  o.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, std::move(picture));
  if (!label.empty()) {
    auto& l = filled(o, "Text");
    auto& ut = l.addComponent<engine::UiText>(label, fontSize, labelColor);
    ut.outline = 1;
    ut.outlineColor = Color{0, 0, 0, 120};
  }
  return o.addComponent<engine::Button>();
}

// Eases in and out: 0.25 gives 0.15625 and 0.5 gives 0.5. The clamp holds the end value when the
// time lies outside the slide.
float smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// The floor matters while the question is open: closeAvailable() is then false although the close
// time has passed. With closing allowed from 5 s and the question opened at 8 s, refresh() passes
// -3 and the label reads 0.
std::string secondsText(int s) { return std::to_string(std::max(0, s)); }

}  // namespace

// Only the view is switched off, not the component's own object; update() returns early while the
// phase is Hidden.
void AdVideoOverlay::awake() {
  build();
  view_->setActive(false);
}

void AdVideoOverlay::build() {
  GameObject& root = gameObject();
  if (!root.getComponent<engine::RectTransform>()) root.addComponent<engine::RectTransform>().stretch();
  view_ = &filled(root, "View");
  // The pictures kept in function statics are made by the first build() and shared by later
  // overlays. They hold nothing that depends on the session.
  static const engine::PicturePtr backdrop = house_ad::videoBackdrop();
  view_->addComponent<engine::UiImage>(Color{255, 255, 255, 255}, backdrop);  // takes every tap under the video

  auto& title = text(*view_, "Title", {0.5f, 1}, {1000, 190}, {0, -310}, "华容道", 170, house_ad::kGold);
  title.face = engine::FontFace::Kai;
  title.outline = 3;
  title.outlineColor = Color::rgb(0x5a2a08);
  text(*view_, "Subtitle", {0.5f, 1}, {1000, 80}, {0, -445}, "经典益智 · 百关名局等你来解", 52, house_ad::kPaper);

  // The board and its blocks; block positions are cells from the board's lower left.
  auto& board = node(*view_, "Board", {0.5f, 0.5f}, {0.5f, 0.5f}, {kBoardWidth, kBoardHeight}, {0, 30});
  static const engine::PicturePtr frame = house_ad::boardFrame();
  board.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, frame);
  struct Piece {
    const char* name;
    Color face;
    int x, y, w, h;
  };
  // Each entry is x, y, width and height in cells. Together with the main block, which starts at
  // column 1, row 2 and is two cells square, they leave columns 1 and 2 of rows 0 and 1 free. That
  // gap is what animate() slides the main block through, so moving a piece into it would make the
  // two overlap.
  static const Piece pieces[] = {
      {"张飞", Color::rgb(0x3d3f45), 0, 3, 1, 2}, {"赵云", Color::rgb(0x5f7d95), 3, 3, 1, 2},
      {"关羽", Color::rgb(0x2e6b4f), 1, 4, 2, 1}, {"马超", Color::rgb(0x6a4c93), 0, 1, 1, 2},
      {"黄忠", Color::rgb(0xa8742a), 3, 1, 1, 2}, {"兵", Color::rgb(0xd2b079), 0, 0, 1, 1},
      {"兵", Color::rgb(0xd2b079), 3, 0, 1, 1},
  };
  for (const Piece& p : pieces) {
    auto& b = node(board, "Block", {0, 0}, {0, 0}, {float(p.w) * kCell, float(p.h) * kCell},
                   {kRim + float(p.x) * kCell, kRim + float(p.y) * kCell});
    b.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, house_ad::block(p.face, p.name, p.h > p.w));
  }
  mainBlock_ = &node(board, "MainBlock", {0, 0}, {0, 0}, {2 * kCell, 2 * kCell}, {kRim + kCell, kRim + 2 * kCell});
  mainBlock_->addComponent<engine::UiImage>(Color{255, 255, 255, 255}, house_ad::block(house_ad::kLacquer, "曹操", false));
  // The exit's light, over the lower edge of the board.
  // The exit's light, over the lower edge of the board; brighter while the main block is out.
  glow_ = &node(*view_, "ExitGlow", {0.5f, 0.5f}, {0.5f, 0.5f}, {420, 200}, {0, 30 - kBoardHeight / 2});
  static const engine::PicturePtr glowPicture = house_ad::glow();
  glow_->addComponent<engine::UiImage>(Color{255, 255, 255, 255}, glowPicture).raycastTarget = false;
  tagline_ = &text(*view_, "Tagline", {0.5f, 0}, {1000, 90}, {0, 450}, kTagline, 50, house_ad::kPaper);
  tagline_->outline = 2;
  tagline_->outlineColor = Color::rgb(0x3a1a04);
  static const engine::PicturePtr ctaPicture = house_ad::button(Color::rgb(0xd9822b));
  auto& cta = button(*view_, "CallToAction", {0.5f, 0}, {0.5f, 0.5f}, {580, 140}, {0, 280}, ctaPicture, "立即挑战", 64,
                     house_ad::kPaper);
  cta.onClick.add([this] { pressCallToAction(); });

  // The top bar: the ad mark, the countdown, the close or skip control.
  static const engine::PicturePtr pillPicture = house_ad::pill();
  auto& tag = node(*view_, "AdMark", {0, 1}, {0, 1}, {130, 64}, {40, -50});
  tag.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, pillPicture).raycastTarget = false;
  filled(tag, "Text").addComponent<engine::UiText>("广告", 38, Color{255, 255, 255, 220});
  // The countdown; on a full-screen video it is also the skip control once skipping is allowed.
  countdown_ = &node(*view_, "Countdown", {1, 1}, {1, 1}, {330, 80}, {-160, -46});
  countdown_->addComponent<engine::UiImage>(Color{255, 255, 255, 255}, pillPicture);
  countdownText_ = &filled(*countdown_, "Text").addComponent<engine::UiText>("", 40, Color{255, 255, 255, 235});
  skip_ = &countdown_->addComponent<engine::Button>();
  // A tap on the countdown must do nothing on a rewarded video, which has its own close control.
  // For a full-screen video pressClose() itself checks that skipping is already allowed.
  skip_->onClick.add([this] {
    if (!rewarded()) pressClose();
  });
  // The close control shows the seconds until it may be used, then a cross.
  static const engine::PicturePtr roundPicture = house_ad::roundControl();
  close_ = &button(*view_, "Close", {1, 1}, {1, 1}, {96, 96}, {-40, -38}, roundPicture, "×", 60,
                   Color{255, 255, 255, 235});
  closeLabel_ = close_->gameObject().getComponentInChildren<engine::UiText>();
  close_->onClick.add([this] { pressClose(); });
  rewardHint_ = &node(*view_, "RewardHint", {0.5f, 1}, {0.5f, 0.5f}, {1000, 60}, {0, -170});
  rewardHintText_ = &rewardHint_->addComponent<engine::UiText>("", 40, Color{255, 255, 255, 200});

  // The watched share as a thin bar along the bottom of the countdown.
  auto& bar = node(*countdown_, "Progress", {0, 0}, {0, 0}, {0, 6}, {40, 8});
  // Anchored across the countdown's width, less 80 and starting 40 in, the bar follows the width
  // play() sets for each ad kind: 360 gives a bar of 280, 260 one of 180.
  auto* barRt = bar.getComponent<engine::RectTransform>();
  barRt->anchorMax = {1, 0};
  barRt->sizeDelta = {-80, 6};
  bar.addComponent<engine::UiImage>(Color{255, 255, 255, 50}).raycastTarget = false;
  auto& fill = node(bar, "Fill", {0, 0}, {0, 0}, {0, 6}, {0, 0});
  // refresh() sets the watched share as the x of this anchor, so the fill needs no width in canvas
  // units.
  progress_ = fill.getComponent<engine::RectTransform>();
  progress_->anchorMax = {0, 1};
  progress_->sizeDelta = {2, 0};  // never empty: a fill that appears would redraw the whole screen
  fill.addComponent<engine::UiImage>(house_ad::kGold).raycastTarget = false;

  static const engine::PicturePtr panelPicture = house_ad::panel();
  static const engine::PicturePtr green = house_ad::button(Color::rgb(0x2e7d4f));
  static const engine::PicturePtr brown = house_ad::button(Color::rgb(0x9c5b2a));
  // Closing a rewarded video before its reward asks first.
  confirm_ = &filled(*view_, "Confirm");
  confirm_->addComponent<engine::UiImage>(Color{0, 0, 0, 160});
  auto& cp = node(*confirm_, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {840, 520}, {0, 0});
  cp.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, panelPicture);
  auto& q = text(cp, "Text", {0.5f, 0.5f}, {720, 220}, {0, 80}, "观看完整视频才能获得奖励\n现在关闭将不发放奖励", 46,
                 house_ad::kPaper);
  q.wrap = true;
  keep_ = &button(cp, "KeepWatching", {0.5f, 0.5f}, {0.5f, 0.5f}, {330, 120}, {-185, -150}, green, "继续观看", 48,
                  house_ad::kPaper);
  keep_->onClick.add([this] { pressKeepWatching(); });
  giveUp_ = &button(cp, "GiveUp", {0.5f, 0.5f}, {0.5f, 0.5f}, {330, 120}, {185, -150}, brown, "放弃奖励", 48,
                    house_ad::kPaper);
  giveUp_->onClick.add([this] { pressGiveUp(); });
  confirm_->setActive(false);

  // The end card.
  endCard_ = &filled(*view_, "EndCard");
  endCard_->setSiblingIndex(close_->gameObject().siblingIndex());  // under the close control
  auto& ep = node(*endCard_, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 640}, {0, 0});
  ep.addComponent<engine::UiImage>(Color{255, 255, 255, 255}, panelPicture);
  text(ep, "Title", {0.5f, 0.5f}, {760, 110}, {0, 200}, "感谢观看", 76, house_ad::kGold);
  endText_ = &text(ep, "Text", {0.5f, 0.5f}, {760, 160}, {0, 40}, "", 46, house_ad::kPaper);
  endText_->wrap = true;
  playAgain_ = &button(ep, "PlayAgain", {0.5f, 0.5f}, {0.5f, 0.5f}, {620, 130}, {0, -170}, green, "再看一个", 48,
                       house_ad::kPaper);
  playAgainLabel_ = playAgain_->gameObject().getComponentInChildren<engine::UiText>();
  playAgain_->onClick.add([this] { pressPlayAgain(); });
  endCard_->setActive(false);

  errorCard_ = &filled(*view_, "ErrorCard");
  errorCard_->addComponent<engine::UiImage>(Color{0, 0, 0, 200});
  text(*errorCard_, "Text", {0.5f, 0.5f}, {900, 140}, {0, 0}, "视频播放出错，请稍后再试", 54, house_ad::kPaper);
  errorCard_->setActive(false);

  // The jingle's clip is put in as the first video starts (see jingle).
  sound_ = &root.addComponent<engine::AudioSource>(nullptr, 1.0f, true);
}

// The static is initialised by the first call, and callers get copies of one shared future, so
// several can wait for the same clip. Calling get() on it blocks until the worker is done.
std::shared_future<engine::AudioClipPtr> AdVideoOverlay::jingle() {
  // A cheerful loop of rising notes, synthesised once, on a worker.
  static const std::shared_future<engine::AudioClipPtr> clip = engine::synth::inBackground<engine::AudioClipPtr>([] {
    return engine::synth::chime("houseAd.jingle", {523.25f, 659.25f, 783.99f, 1046.5f, 783.99f, 659.25f}, 0.22f, 0.5f,
                                0.35f);
  });
  return clip;
}

bool AdVideoOverlay::rewarded() const { return session_.kind == AdKind::Rewarded; }

// The widgets are reused, so whatever the last video left behind is reset here. phase_ has to be
// set before soundVolume() is asked, which gives 0 while Hidden, and session_ before tell(), which
// takes the listeners from it. A shownSeconds_ of -1 differs from the first count of a video, so
// refresh() writes the countdown at once.
void AdVideoOverlay::play(VideoSession session) {
  session_ = std::move(session);
  phase_ = Phase::Playing;
  t_ = 0;
  errorLeft_ = 0;
  rewardSent_ = false;
  again_ = false;
  playAgainCount_ = 0;
  playAgainOffered_ = false;
  shownSeconds_ = -1;
  view_->setActive(true);
  if (auto* rt = countdown_->getComponent<engine::RectTransform>()) rt->setSize({rewarded() ? 360.0f : 260.0f, 80});
  confirm_->setActive(false);
  endCard_->setActive(false);
  errorCard_->setActive(false);
  // The overlay is on top of the network's canvas (the banner stays under it).
  if (GameObject* p = gameObject().parent()) gameObject().setSiblingIndex(p->childCount() - 1);
  if (!sound_->clip()) sound_->setClip(jingle().get());  // long made, unless this video comes very early
  sound_->setVolume(soundVolume());
  sound_->play();
  tell([](RewardAdInteractionListener& l) { l.OnAdShow(); }, [](FullScreenVideoAdInteractionListener& l) { l.OnAdShow(); });
  refresh();
}

// Muting, by the request or by soundMuted, wins over the requested volume; an unset soundMuted
// counts as not muted.
float AdVideoOverlay::soundVolume() const {
  if (!onScreen()) return 0;
  if (session_.request.mediation.muted || (soundMuted && soundMuted())) return 0;
  return std::clamp(session_.request.mediation.volume, 0.0f, 1.0f);
}

// False while the question or the error card is up, however much has been watched.
bool AdVideoOverlay::closeAvailable() const {
  if (phase_ == Phase::EndCard) return true;
  return phase_ == Phase::Playing && t_ >= session_.timing.closeAllowedAfterSeconds;
}

const std::string& AdVideoOverlay::countdownText() const { return countdownText_->text; }

// The lambda holds its own shared pointer to the listener, so a call delivered after finish() has
// cleared the session still finds it alive. A missing listener, an empty function or an empty
// deliver drops the report silently; callers pass nullptr for the ad kind that has no such event.
// toAgain matters for rewarded videos only.
void AdVideoOverlay::tell(std::function<void(RewardAdInteractionListener&)> reward,
                          std::function<void(FullScreenVideoAdInteractionListener&)> fullScreen, bool toAgain) {
  if (!session_.deliver) return;
  if (rewarded()) {
    auto l = toAgain ? session_.again : session_.reward;
    if (l && reward) session_.deliver([l, reward] { reward(*l); });
  } else {
    auto l = session_.fullScreen;
    if (l && fullScreen) session_.deliver([l, fullScreen] { fullScreen(*l); });
  }
}

// The checks run in a fixed order: scripted error, scripted close, reward, end. An error or close
// due in the same frame as the reward therefore wins, and a long frame that passes both the reward
// point and the end still reports the reward before the completion.
void AdVideoOverlay::update(float) {
  if (phase_ == Phase::Hidden) return;
  const float dt = float(scene().clock().unscaledDeltaTime);
  const float volume = soundVolume();
  if (sound_->volume() != volume) sound_->setVolume(volume);
  if (phase_ == Phase::Error) {
    errorLeft_ -= dt;
    if (errorLeft_ <= 0) finish();
    return;
  }
  // Time stands still during the question and on the end card, so the animation freezes and no
  // report falls due.
  if (phase_ != Phase::Playing) return;
  t_ += dt;
  const AdOutcome& o = session_.outcome;
  const float length = session_.timing.durationSeconds;
  // The scripted error and close belong to the first video of a session; a play-again video
  // ignores them.
  if (!again_ && o.errorAtSeconds >= 0 && t_ >= o.errorAtSeconds) {
    engine::log::debug("AdNetwork: the video stops with an error " + std::to_string(t_) + " s in");
    tell([](RewardAdInteractionListener& l) { l.OnVideoError(); },
         [](FullScreenVideoAdInteractionListener& l) { l.OnVideoError(); });
    phase_ = Phase::Error;
    errorLeft_ = kErrorCardSeconds;
    sound_->stop();
    refresh();
    return;
  }
  if (!again_ && o.closeAtSeconds >= 0 && t_ >= o.closeAtSeconds) {
    engine::log::debug("AdNetwork: the viewer closes the video " + std::to_string(t_) + " s in");
    // A scripted close of a rewarded video skips the question and reports OnAdClose alone, even
    // before the reward. closeAd() also resets session_, which o refers to, so nothing may read o
    // afterwards.
    if (!rewarded()) tell(nullptr, [](FullScreenVideoAdInteractionListener& l) { l.OnSkippedVideo(); });
    closeAd();
    return;
  }
  // rewardSent_ limits this report to one per video, and pressClose() reads it to decide whether
  // to ask first. At 15 s and a fraction of 0.9 it comes in the first frame at or past 13.5 s. The
  // fraction should not exceed 1, as playback ends at the full length.
  if (rewarded() && !rewardSent_ && t_ >= length * session_.timing.rewardAtFraction) {
    rewardSent_ = true;
    RewardBundle bundle{session_.request.rewardName, session_.request.rewardAmount, 1.0f};
    // The flag and the bundle are copied into the lambda because the delivery may run after
    // session_ has been replaced.
    const bool valid = o.rewardValid;
    tell([valid, bundle](RewardAdInteractionListener& l) { l.OnRewardArrived(valid, 0, bundle); }, nullptr, again_);
  }
  if (t_ >= length) {
    // Drops the overshoot of the last frame, so elapsed() ends exactly at the length and the count
    // at 0.
    t_ = length;
    if (rewarded() && o.rewardTwice && !again_) {
      // A network that repeats its reward callback at the end of the video.
      RewardBundle bundle{session_.request.rewardName, session_.request.rewardAmount, 1.0f};
      const bool valid = o.rewardValid;
      tell([valid, bundle](RewardAdInteractionListener& l) { l.OnRewardArrived(valid, 0, bundle); }, nullptr);
    }
    tell([](RewardAdInteractionListener& l) { l.OnVideoComplete(); },
         [](FullScreenVideoAdInteractionListener& l) { l.OnVideoComplete(); }, again_);
    // The phase and the cleared offer have to be in place before the controller is asked, because
    // it may answer inside the call and the answer is accepted only in Phase::EndCard.
    phase_ = Phase::EndCard;
    playAgainOffered_ = false;
    if (rewarded() && !again_ && session_.controller) {
      // The controller answers on the main thread, at once or in a later frame.
      const int next = playAgainCount_ + 1;
      // The question is put only after the first video, when playAgainCount_ is still 0, so next
      // is 1. An answer that arrives after the ad was closed, another session began or the second
      // video started is ignored. Holding token also keeps that listener alive, so a new one
      // cannot share its address and pass for it. The overlay has to outlive the answer, as self
      // is a plain pointer.
      AdVideoOverlay* self = this;
      auto token = session_.reward;  // the session this answer belongs to
      session_.controller->GetPlayAgainCondition(next, [self, token](PlayAgainCondition c) {
        if (self->phase_ != Phase::EndCard || self->session_.reward != token || self->again_) return;
        self->playAgainOffered_ = c.isEnablePlayAgain;
        self->playAgainText_ = "再看一个，再得" + c.rewardAmount + c.rewardName;
        self->refresh();
      });
    }
  }
  refresh();
}

// Can be called at any time after build(); it changes widgets only, apart from shownSeconds_, and
// sends no reports.
void AdVideoOverlay::refresh() {
  const bool playing = phase_ == Phase::Playing || phase_ == Phase::Confirm;
  // The lower bound keeps the division for the progress bar defined when the length is 0.
  const float length = std::max(0.001f, session_.timing.durationSeconds);
  animate(t_);
  // Rounds up, so 15 s shows 15 at the start and 14 from 1 s on. The small margin keeps float
  // error from holding a count too long: 14.00001 left gives 14, not 15.
  const int left = int(std::ceil(length - t_ - 1e-4f));
  countdown_->setActive(playing);
  // The countdown and the progress bar move once a second: a frame in between redraws only the
  // animated part of the screen.
  if (left != shownSeconds_) progress_->anchorMax = {std::clamp((length - float(left)) / length, 0.0f, 1.0f), 1};
  // The rewarded texts change only with the count. A reward at 13.5 s of 15 falls while 2 is
  // shown, so the texts announce it when the count turns to 1, at about 14 s.
  if (playing && left != shownSeconds_) {
    shownSeconds_ = left;
    if (rewarded()) {
      countdownText_->text = rewardSent_ ? "奖励已获得 " + secondsText(left) + "秒" : secondsText(left) + "秒后获得奖励";
      rewardHintText_->text = rewardSent_ ? "奖励已发放，可随时关闭" : "观看完整视频可获得奖励";
    }
  }
  rewardHint_->setActive(playing && rewarded());
  // Controls change their texts, not their number, while the video plays: such a frame redraws
  // only the top bar.
  close_->gameObject().setActive(rewarded() || phase_ == Phase::EndCard);
  // Rounded like the countdown, and shown until closeAvailable() turns true: with 5 s the label
  // counts 5 to 1, then becomes the cross.
  const int closeIn = int(std::ceil(session_.timing.closeAllowedAfterSeconds - t_ - 1e-4f));
  closeLabel_->text = closeAvailable() ? "×" : secondsText(closeIn);
  // Written in each refresh, because skipping may become possible between two changes of the
  // count. With 5 s and skipping from 2 s the text goes from 4 to 3 with the skip word added.
  if (!rewarded() && playing)
    countdownText_->text = secondsText(left) + (closeAvailable() ? "秒 | 跳过" : "秒");
  // A rewarded video leaves room for the close control, 96 wide and 40 from the edge, with a gap
  // of 24. A full-screen video hides that control while playing, so the countdown moves out to the
  // edge.
  if (auto* rt = countdown_->getComponent<engine::RectTransform>())
    rt->setAnchoredPosition({rewarded() ? -160.0f : -40.0f, -46});
  confirm_->setActive(phase_ == Phase::Confirm);
  errorCard_->setActive(phase_ == Phase::Error);
  endCard_->setActive(phase_ == Phase::EndCard);
  if (phase_ == Phase::EndCard) {
    endText_->text = rewarded() ? (again_ ? "这一个没有额外奖励，感谢支持" : "奖励已发放，快回到游戏吧")
                                : "华容道 · 经典名局全收录，随时来挑战";
    playAgain_->gameObject().setActive(playAgainOffered_);
    if (playAgainLabel_) playAgainLabel_->text = playAgainText_;
  }
}

void AdVideoOverlay::animate(float t) {
  // Only the main block moves, always between two whole seconds, and the tagline and the exit's
  // light change away from them too: the countdown's frame, on each whole second, then redraws
  // the top bar alone, and a frame in between only the part where the block moves.
  const float loop = std::fmod(std::max(0.0f, t), kLoopSeconds);
  // Each slide takes 0.8 s, which has to match the ranges below or the block would jump. At 1.5 s
  // the first slide is (1.5 - 1.1) / 0.8 = 0.5 through, so the block is half a cell down.
  auto slide = [loop](float from, float to, float start) {
    return from + (to - from) * smooth((loop - start) / 0.8f);
  };
  float down = 0;  // cells below its start row (2); 2 is the goal at the exit
  if (loop < 1.1f) down = 0;
  else if (loop < 1.9f) down = slide(0, 1, 1.1f);
  else if (loop < 2.1f) down = 1;
  else if (loop < 2.9f) down = slide(1, 2, 2.1f);
  else if (loop < 4.1f) down = 2;
  else if (loop < 4.9f) down = slide(2, 1, 4.1f);
  else if (loop < 5.1f) down = 1;
  else if (loop < 5.9f) down = slide(1, 0, 5.1f);
  // Rows count from the bottom, so moving down lowers y: down = 2 puts the block in row 0, against
  // the lower rim.
  if (auto* rt = mainBlock_->getComponent<engine::RectTransform>())
    rt->setAnchoredPosition({kRim + kCell, kRim + (2 - down) * kCell});
  // Lies inside the rest at the exit, 2.9 to 4.1 s, so the light and the cheer change while the
  // block stands still.
  const bool atExit = loop >= 2.95f && loop < 4.05f;
  glow_->setOpacity(atExit ? 1.0f : 0.45f);
  tagline_->text = atExit ? kVictory : kTagline;
}

// Serves both the close control and the skip control. While the question or the error card is up,
// or nothing is shown, it does nothing.
void AdVideoOverlay::pressClose() {
  if (phase_ == Phase::Playing) {
    if (!closeAvailable()) return;
    if (rewarded()) {
      if (!rewardSent_) {
        // The session stays open: pressKeepWatching() resumes at the same t_, and pressGiveUp()
        // ends it.
        phase_ = Phase::Confirm;  // the video waits while the viewer decides
        refresh();
        return;
      }
    } else {
      // Only a full-screen video cut short reports the skip, ahead of the OnAdClose that closeAd()
      // sends; closing from the end card reports the close alone.
      tell(nullptr, [](FullScreenVideoAdInteractionListener& l) { l.OnSkippedVideo(); });
    }
    closeAd();
  } else if (phase_ == Phase::EndCard) {
    closeAd();
  }
}

void AdVideoOverlay::pressKeepWatching() {
  if (phase_ != Phase::Confirm) return;
  phase_ = Phase::Playing;
  refresh();
}

// The skip goes to the listener of the video being watched, while the OnAdClose that follows goes
// to the session's first listener.
void AdVideoOverlay::pressGiveUp() {
  if (phase_ != Phase::Confirm) return;
  tell([](RewardAdInteractionListener& l) { l.OnVideoSkip(); }, nullptr, again_);
  closeAd();
}

// Runs the same session again with the same timing, so t_ and rewardSent_ start over and closing
// before the new reward asks again. again_ routes the reports to the second listener and keeps
// update() from asking the controller a second time, which allows one repeat per session.
void AdVideoOverlay::pressPlayAgain() {
  if (phase_ != Phase::EndCard || !playAgainOffered_) return;
  again_ = true;
  ++playAgainCount_;
  playAgainOffered_ = false;
  t_ = 0;
  rewardSent_ = false;
  shownSeconds_ = -1;
  phase_ = Phase::Playing;
  sound_->play();
  tell([](RewardAdInteractionListener& l) { l.OnAdShow(); }, nullptr, true);
  refresh();
}

// Only reports the tap; the video plays on. Taps during the question or on a card are ignored.
void AdVideoOverlay::pressCallToAction() {
  if (phase_ != Phase::Playing) return;
  tell([](RewardAdInteractionListener& l) { l.OnAdVideoBarClick(); },
       [](FullScreenVideoAdInteractionListener& l) { l.OnAdVideoBarClick(); }, again_);
}

// The report has to come before finish(), which empties session_ and with it the listeners and the
// delivery function.
void AdVideoOverlay::closeAd() {
  tell([](RewardAdInteractionListener& l) { l.OnAdClose(); }, [](FullScreenVideoAdInteractionListener& l) { l.OnAdClose(); });
  finish();
}

// Shared by closing and by the end of the error card, which comes here directly and so sends no
// OnAdClose.
void AdVideoOverlay::finish() {
  phase_ = Phase::Hidden;
  sound_->stop();
  view_->setActive(false);
  // The callback is moved out before the session is cleared and runs last, when the overlay is
  // already hidden and empty. It may therefore start the next video with play() without that state
  // being wiped afterwards.
  auto done = std::move(session_.finished);
  session_ = VideoSession{};
  if (done) done();
}

}  // namespace klotski
