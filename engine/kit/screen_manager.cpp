/*
 * Switches between registered screens: the manager chooses by id, and each Screen animates its own
 * game object. awake collects the screens below the manager; Show hides the current one, updates
 * the back stack and shows the next, and Back goes through Show with the back flag set. current_
 * and backStack_ hold ids rather than pointers, so an entry whose screen has gone is simply not
 * found by GetScreen.
 */
#include "engine/kit/screen_manager.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/keyboard_focus.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

ScreenManager* ScreenManager::instance_ = nullptr;

// How far a slide moves: the screen's own width, else the canvas's, else a fixed width.
float Screen::slideDistance() const {
  if (const RectTransform* rt = gameObject().getComponent<RectTransform>()) {
    float w = rt->rect().w;
    if (w > 0) return w;
  }
  if (const Canvas* c = Canvas::of(gameObject())) return c->size().x;
  return 1080;
}

void Screen::Show(bool back, bool immediate) {
  shown_ = true;
  KeyboardFocus::of(scene()).open(gameObject());
  gameObject().setActive(true);
  PlayShowTransition(back, immediate);
}

void Screen::Hide(bool back, bool immediate) {
  // isShown() turns false at once, while the object stays active until the transition ends.
  shown_ = false;
  if (KeyboardFocus* keys = scene().system<KeyboardFocus>()) keys->close(gameObject());
  PlayHideTransition(back, immediate);
}

void Screen::PlayShowTransition(bool back, bool immediate) {
  GameObject& o = gameObject();
  tween_.kill();
  // A hide still running would deactivate the object at its end, after the screen had been shown
  // again.
  scene().tweens().killAll(o);
  Vec3 p = o.localPosition();
  p.x = 0;
  if (immediate || transition == Transition::None || transitionSeconds <= 0) {
    // A fade cut short may have left the screen partly transparent, and a finished slide leaves it
    // off to the side.
    o.setOpacity(1);
    if (transition == Transition::Slide) o.setLocalPosition(p);
    return;
  }
  if (transition == Transition::Fade) {
    o.setOpacity(0);
    tween_ = scene().tweens().fadeTo(o, 1, transitionSeconds, Ease::OutQuad).setUnscaled(true);
  } else {
    o.setOpacity(1);
    // With a width of 1080 the screen starts at 1080 going forward and at -1080 going back, and
    // ends at x = 0.
    o.setLocalPosition(back ? -slideDistance() : slideDistance(), p.y, p.z);
    tween_ = scene().tweens().moveTo(o, p, transitionSeconds, Ease::OutCubic).setUnscaled(true);
  }
}

void Screen::PlayHideTransition(bool back, bool immediate) {
  GameObject& o = gameObject();
  tween_.kill();
  scene().tweens().killAll(o);
  if (immediate || transition == Transition::None || transitionSeconds <= 0 || !o.activeInHierarchy()) {
    o.setActive(false);
    return;
  }
  GameObject* target = &o;
  auto done = [target] { target->setActive(false); };
  if (transition == Transition::Fade) {
    tween_ = scene().tweens().fadeTo(o, 0, transitionSeconds, Ease::OutQuad).setUnscaled(true).onComplete(done);
  } else {
    Vec3 p = o.localPosition();
    p.x = back ? slideDistance() : -slideDistance();
    tween_ = scene().tweens().moveTo(o, p, transitionSeconds, Ease::OutCubic).setUnscaled(true).onComplete(done);
  }
}

void ScreenManager::awake() {
  if (!instance_) instance_ = this;
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    std::vector<Screen*> found;
    o.getComponents<Screen>(found);
    for (Screen* s : found) AddScreen(*s);
    for (const auto& ch : o.children()) walk(*ch);
  };
  walk(gameObject());
}

void ScreenManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

// An override has to call this, or the manager keeps a pointer to a destroyed screen.
void Screen::onDestroy() {
  if (ScreenManager* m = ScreenManager::Instance()) m->RemoveScreen(*this);
  if (KeyboardFocus* keys = scene().system<KeyboardFocus>()) keys->close(gameObject());
}

void ScreenManager::RemoveScreen(Screen& screen) { std::erase(screens_, &screen); }

void ScreenManager::AddScreen(Screen& screen) {
  // A second registration is ignored, so Initialize is not run twice by it.
  if (std::find(screens_.begin(), screens_.end(), &screen) != screens_.end()) return;
  screens_.push_back(&screen);
  screen.gameObject().guarded("Screen.Initialize", [&] { screen.Initialize(); });
  // A screen that is already current, say because its Initialize called Show, stays active.
  if (current_ != screen.id) screen.gameObject().setActive(false);
}

Screen* ScreenManager::GetScreen(const std::string& id) const {
  for (Screen* s : screens_)
    if (s->id == id && !s->gameObject().destroyed()) return s;
  return nullptr;
}

// From levels to game to shop the stack is [levels, game]; Show("game") then cuts it to [levels]
// and does not push shop. Showing the current id again leaves the stack alone and just replays its
// Show.
void ScreenManager::Show(const std::string& id, bool back, bool immediate) {
  Screen* next = GetScreen(id);
  if (!next) {
    log::error("screen '" + id + "' does not exist");
    return;
  }
  if (current_ != id) {
    // A screen already on the stack is brought back: what lay above it goes, so walking to and
    // fro between screens keeps the stack as deep as the way to the current one.
    const auto earlier = std::find(backStack_.begin(), backStack_.end(), id);
    const bool onStack = earlier != backStack_.end();
    backStack_.erase(earlier, backStack_.end());
    if (Screen* cur = GetScreen(current_)) {
      cur->Hide(back, immediate);
      if (!back && !onStack) backStack_.push_back(current_);
    }
    current_ = id;
  }
  next->Show(back, immediate);
}

// Hiding the current screen leaves none current and does not remember it; the back stack stays as
// it was.
void ScreenManager::Hide(const std::string& id, bool back, bool immediate) {
  Screen* s = GetScreen(id);
  if (!s) return;
  s->Hide(back, immediate);
  if (current_ == id) current_.clear();
}

bool ScreenManager::Back(bool immediate) {
  while (!backStack_.empty()) {
    // Copied because pop_back destroys the stored string, while Show takes its id by reference.
    std::string id = backStack_.back();
    backStack_.pop_back();
    if (!GetScreen(id) || id == current_) continue;
    Show(id, true, immediate);
    return true;
  }
  return false;
}

}  // namespace engine
