/*
 * Fits a grid's cells to a reference rectangle, once at the end of its first frame and again while
 * the window is settling after a size change. The watcher compares the canvas's screen size with
 * the remembered one each frame and drives its listeners from a countdown. The grid support finds
 * the watcher through the static instance and registers itself there; with no watcher it fits the
 * cells just once.
 */
#include "game/ui/screens/grid_layout_group_support.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/canvas.hpp"
#include "engine/widgets/grid_layout_group.hpp"

namespace klotski {

void WindowSizeWatcher::currentSize(int& w, int& h) const {
  w = h = 0;
  if (const engine::Canvas* c = engine::Canvas::of(gameObject())) {
    w = c->screenWidth();
    h = c->screenHeight();
  }
}

void WindowSizeWatcher::awake() {
  // The first watcher to awake keeps the role; a later one neither replaces it nor clears it when
  // destroyed.
  if (!instance) instance = this;
  currentSize(width_, height_);
}

void WindowSizeWatcher::onDestroy() {
  if (instance == this) instance = nullptr;
  listeners_.clear();
}

void WindowSizeWatcher::AddListener(WindowChangeListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void WindowSizeWatcher::RemoveListener(WindowChangeListener& listener) { std::erase(listeners_, &listener); }

void WindowSizeWatcher::update(float) {
  int w, h;
  currentSize(w, h);
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    // A listener may add or remove listeners while it runs.
    std::vector<WindowChangeListener*> now = listeners_;
    for (WindowChangeListener* l : now) l->WindowChangeStart();
    updateLeft_ = durationUpdate;
  }
  // The test comes before the subtraction, so the updates begin in the frame of the change itself
  // and the last one may overshoot: 0.5 s at 0.2 s a frame gives three updates. A further change
  // restarts the countdown.
  if (updateLeft_ <= 0) return;
  updateLeft_ -= float(scene().clock().unscaledDeltaTime);
  std::vector<WindowChangeListener*> now = listeners_;
  for (WindowChangeListener* l : now) l->WindowChangeUpdate();
}

void GridLayoutGroupSupport::start() { startRoutine(fitAtEndOfFrame()); }

engine::Routine GridLayoutGroupSupport::fitAtEndOfFrame() {
  co_await endOfFrame();
  if (!layoutGroup) layoutGroup = gameObject().getComponent<engine::GridLayoutGroup>();
  if (WindowSizeWatcher* w = WindowSizeWatcher::instance; w && !registered_) {
    w->AddListener(*this);
    registered_ = true;
  }
  applyCellSize();
}

void GridLayoutGroupSupport::applyCellSize() {
  if (!layoutGroup || !rectDefault) return;
  const engine::Vec2 size = rectDefault->size();
  layoutGroup->cellSize = size;
  layoutGroup->layout();
}

void GridLayoutGroupSupport::onDestroy() {
  if (registered_ && WindowSizeWatcher::instance) WindowSizeWatcher::instance->RemoveListener(*this);
  registered_ = false;
}

}  // namespace klotski
