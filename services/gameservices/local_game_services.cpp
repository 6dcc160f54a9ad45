/*
 * Answers sign-in and score reports inside the process and shows the accepted scores on a panel
 * built in code. Each request settles its result when it is made, then uses invoke to apply that
 * result and call back after the set delay. The requests and the panel share signedIn_ and
 * reports_. awake must run first, since it builds the hidden panel that showLeaderboardUI fills
 * and reveals.
 */
#include "services/gameservices/local_game_services.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_image.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {
namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kDim{0, 0, 0, 160};
constexpr Color kPanel = Color::rgb(0x24323a);
constexpr Color kInk = Color::rgb(0xeef2f4);
constexpr Color kAccent = Color::rgb(0x3f8fd2);
constexpr int kMaxLines = 8;  // the latest reports shown

// The one anchor serves as both anchor arguments of setFixed. The parent owns the new object, so
// callers keep only references or pointers into it.
GameObject& fixed(GameObject& parent, const char* name, engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 pos) {
  GameObject& o = parent.addChild(name);
  o.addComponent<engine::RectTransform>().setFixed(anchor, anchor, size, pos);
  return o;
}

}  // namespace

void LocalGameServices::awake() { buildBoard(); }

void LocalGameServices::authenticate(std::function<void(bool)> done) {
  ++loginRequests_;
  // The result is read now, so changing the settings during the delay does not alter a request
  // already under way.
  const bool ok = settings_.loginSucceeds;
  invoke(std::max(0.0, settings_.loginDelaySeconds), [this, ok, done = std::move(done)] {
    // Set before the callback runs, so done can already read the user's name and id. A later
    // sign-in that fails also clears an earlier success.
    signedIn_ = ok;
    if (done) done(ok);
  });
}

std::string LocalGameServices::localUserName() const { return signedIn_ ? settings_.userName : std::string(); }
std::string LocalGameServices::localUserId() const { return signedIn_ ? settings_.userId : std::string(); }

void LocalGameServices::reportScore(std::int64_t score, const std::string& leaderboardID, std::function<void(bool)> done) {
  // Being signed in counts at the call, not at the answer. With the default delays, a report made
  // 0.4 s after authenticate answers at 0.6 s, yet fails because sign-in completed only at 0.5 s.
  const bool ok = signedIn_ && settings_.reportSucceeds && !leaderboardID.empty();
  invoke(std::max(0.0, settings_.reportDelaySeconds), [this, ok, score, leaderboardID, done = std::move(done)] {
    if (ok) {
      reports_.push_back(Report{leaderboardID, score});
      if (boardOnScreen()) fillBoard();
    }
    if (done) done(ok);
  });
}

bool LocalGameServices::boardOnScreen() const { return board_ && board_->activeSelf(); }

void LocalGameServices::showLeaderboardUI() {
  if (!board_) return;
  // Filled before it is shown, because reports that arrive while the panel is hidden do not
  // refresh it.
  fillBoard();
  board_->setActive(true);
}

void LocalGameServices::buildBoard() {
  GameObject& canvasObject = gameObject().addChild("GameServicesCanvas");
  canvasObject.addComponent<engine::Canvas>().order = kCanvasOrder;
  GameObject& root = canvasObject.addChild("PlatformBoard");
  root.addComponent<engine::RectTransform>().stretch();
  root.addComponent<engine::UiImage>(kDim);  // takes every tap behind the panel
  GameObject& panel = fixed(root, "Panel", {0.5f, 0.5f}, {860, 1100}, {0, 0});
  panel.addComponent<engine::UiImage>(kPanel);
  GameObject& bar = fixed(panel, "Bar", {0.5f, 1}, {860, 150}, {0, -75});
  bar.addComponent<engine::UiImage>(kAccent);
  GameObject& title = fixed(bar, "Title", {0.5f, 0.5f}, {760, 110}, {0, 0});
  title.addComponent<engine::UiText>("平台排行榜", 58, kInk);
  player_ = &fixed(panel, "Player", {0.5f, 1}, {760, 70}, {0, -210}).addComponent<engine::UiText>("", 40, kInk);
  empty_ = &fixed(panel, "Empty", {0.5f, 0.5f}, {760, 80}, {0, 60}).addComponent<engine::UiText>("还没有上报的成绩", 44, kInk);
  for (int i = 0; i < kMaxLines; ++i) {
    // Rows step by 86 and are 80 high, leaving a gap of 6: Line0 sits at -300 and Line7 at -902.
    GameObject& line = fixed(panel, ("Line" + std::to_string(i)).c_str(), {0.5f, 1}, {760, 80}, {0, -300 - 86.0f * float(i)});
    auto& t = line.addComponent<engine::UiText>("", 44, kInk);
    t.align = engine::TextAlign::Left;
    lines_.push_back(&t);
  }
  GameObject& close = fixed(panel, "CloseButton", {0.5f, 0}, {360, 120}, {0, 110});
  close.addComponent<engine::UiImage>(kAccent);
  fixed(close, "Text", {0.5f, 0.5f}, {340, 100}, {0, 0}).addComponent<engine::UiText>("关闭", 50, kInk);
  close_ = &close.addComponent<engine::Button>();
  close_->onClick.add([this] {
    if (board_) board_->setActive(false);
  });
  board_ = &root;
  root.setActive(false);
}

void LocalGameServices::fillBoard() {
  if (!board_) return;
  player_->text = signedIn_ ? settings_.userName + "（" + settings_.userId + "）" : "未登录";
  const std::size_t shown = std::min<std::size_t>(reports_.size(), kMaxLines);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i < shown) {
      const Report& r = reports_[reports_.size() - 1 - i];  // the latest first
      lines_[i]->text = r.leaderboardID + "    " + std::to_string(r.score);
    } else {
      lines_[i]->text.clear();
    }
  }
  if (empty_) empty_->gameObject().setActive(shown == 0);
}

}  // namespace klotski
