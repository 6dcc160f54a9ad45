/*
 * Turns keys into choosing and carrying blocks. With nothing carried, arrows and Tab change
 * selected_; once a block is picked up, arrows go to step, which slides it cell by cell. onKey
 * changes this state, update ends a carry after a pause or when the block was let go elsewhere,
 * and lateUpdate fits the ring to the outcome. selected_ is a bare pointer, so it is looked up in
 * the field's list before it is dereferenced.
 */
#include "game/gameplay/keyboard_play.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/render/drawable.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/playing_manager.hpp"

namespace klotski {
namespace {

// savePosition is the lower-left corner: a block 2 wide at x 1 has its centre at 2.
float centreX(const BlockObj& b) { return b.savePosition.x + float(b.width) / 2; }
float centreY(const BlockObj& b) { return b.savePosition.y + float(b.height) / 2; }

void run(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

void KeyboardPlay::awake() {
  if (!container) return;
  engine::GameObject& r = container->addChild("KeyboardRing");
  auto& art = r.addComponent<engine::Drawable>(1.0f, 1.0f);
  art.picture = ringPicture;
  if (!ringPicture) art.color = engine::Color{255, 240, 150, 120};
  art.drawOrder = ringDrawOrder;
  r.setActive(false);
  ring_ = &r;
}

// SIZE_MAX means not on the field. step also hands the index to fitsAt, so settledRects must keep
// the order of blockObjsInGame.
std::size_t KeyboardPlay::indexOf(const BlockObj* b) const {
  if (!field || !b) return SIZE_MAX;
  for (std::size_t i = 0; i < field->blockObjsInGame.size(); ++i)
    if (field->blockObjsInGame[i] == b) return i;
  return SIZE_MAX;
}

BlockObj* KeyboardPlay::selected() const {
  return indexOf(selected_) != SIZE_MAX && selected_->gameObject().activeInHierarchy() ? selected_ : nullptr;
}

// carry_ alone is not enough, as the block can be let go by something else before update clears
// the flag.
bool KeyboardPlay::carrying() const { return carry_ && selected() && selected_->picked(); }

bool KeyboardPlay::ringShown() const { return ring_ && ring_->activeSelf(); }

bool KeyboardPlay::playable() const {
  return field && field->currentLevel && !field->blockObjsInGame.empty() && !field->isWinGame;
}

bool KeyboardPlay::selectable(const BlockObj& b) const {
  // During hint playback the dimmed blocks cannot be moved; the selection passes them by.
  return b.gameObject().activeInHierarchy() && !(b.fadeObj && b.fadeObj->activeSelf());
}

void KeyboardPlay::select(BlockObj* b) {
  if (!b) return;
  selected_ = b;
  shown_ = true;
}

void KeyboardPlay::selectInOrder(int direction) {
  std::vector<BlockObj*> order;
  for (BlockObj* b : field->blockObjsInGame)
    if (selectable(*b)) order.push_back(b);
  if (order.empty()) return;
  // Reading order: the top row first, left to right (by each block's top edge, then its left).
  std::stable_sort(order.begin(), order.end(), [](const BlockObj* a, const BlockObj* b) {
    // y grows upwards, so a block at y 3 of height 2 and one at y 4 of height 1 share the top edge
    // 5 and are ordered by x.
    const float ta = a->savePosition.y + float(a->height), tb = b->savePosition.y + float(b->height);
    if (ta != tb) return ta > tb;
    return a->savePosition.x < b->savePosition.x;
  });
  auto it = std::find(order.begin(), order.end(), selected());
  const std::ptrdiff_t n = std::ptrdiff_t(order.size());
  // With nothing selected, forwards starts from -1 and lands on 0, the first block; backwards
  // starts from 0 and wraps to n - 1, the last. The added n keeps the remainder from being
  // negative.
  std::ptrdiff_t i = it == order.end() ? (direction > 0 ? -1 : 0) : it - order.begin();
  i = ((i + direction) % n + n) % n;
  select(order[std::size_t(i)]);
}

void KeyboardPlay::selectByDirection(int dx, int dy) {
  BlockObj* from = selected();
  // A selected block that is not selectable is missing from the ordered list too, so either case
  // ends on the first block in reading order, whatever the arrow.
  if (!from || !selectable(*from)) {
    selectInOrder(1);
    return;
  }
  BlockObj* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (BlockObj* b : field->blockObjsInGame) {
    if (b == from || !selectable(*b)) continue;
    const float ox = centreX(*b) - centreX(*from), oy = centreY(*b) - centreY(*from);
    const float along = ox * float(dx) + oy * float(dy);
    // Leaves out blocks level with or behind the current one, seen in the arrow's direction.
    if (along <= 0.01f) continue;
    const float across = std::fabs(ox * float(dy) - oy * float(dx));
    // Sideways distance counts double, which favours blocks in line: for Right, an offset of (3,
    // 0) scores 3 and beats (2, 1), which scores 2 + 2 = 4.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) select(best);
  shown_ = true;
}

void KeyboardPlay::step(int dx, int dy) {
  const std::size_t index = indexOf(selected_);
  if (index == SIZE_MAX) return;
  const FieldCell to{carryCell_.x + dx, carryCell_.y + dy};
  // The others stand where they settled (none moves while this one is held).
  if (!fitsAt(field->settledRects(), index, to)) return;
  // One cell per kStepSeconds is a speed of 10 cells a second. carryCell_ moves on only after
  // Slide accepts, so a refused step leaves the next one counting from the same cell.
  if (!selected_->Slide(dx, dy, 1.0f / kStepSeconds)) return;
  carryCell_ = to;
  stepped_ = true;
  idleSince_ = -1;
}

// Each shortcut calls this first, so its action does not start with a block still carried by the
// keyboard.
void KeyboardPlay::putDownNow() {
  if (carrying()) selected_->EndDrag();
  carry_ = false;
}

bool KeyboardPlay::onKey(engine::Key key) {
  using engine::Key;
  if (!playable()) return false;
  switch (key) {
    case Key::U:
    case Key::Undo:
      putDownNow();
      run(shortcuts.undo);
      return true;
    case Key::H:
      putDownNow();
      run(shortcuts.hint);
      return true;
    case Key::R:
      putDownNow();
      run(shortcuts.replay);
      return true;
    case Key::P:
      putDownNow();
      run(shortcuts.pause);
      return true;
    case Key::Tab:
    case Key::BackTab:
      if (carrying()) selected_->PutDown();
      carry_ = false;
      selectInOrder(key == Key::Tab ? 1 : -1);
      return true;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      const int dx = key == Key::Left ? -1 : key == Key::Right ? 1 : 0;
      const int dy = key == Key::Down ? -1 : key == Key::Up ? 1 : 0;
      if (carrying()) step(dx, dy);
      else selectByDirection(dx, dy);
      shown_ = true;
      return true;
    }
    case Key::Enter:
    case Key::Space: {
      if (carrying()) {
        selected_->PutDown();
        carry_ = false;
        return true;
      }
      BlockObj* b = selected();
      // With the ring hidden, the first press only brings it up, on the block after the remembered
      // one or on the first; picking up takes another press.
      if (!b || !shown_) {
        selectInOrder(1);
        return true;
      }
      if (b->Pick()) {
        carry_ = true;
        carryCell_ = {BlockObj::roundHalfEven(b->savePosition.x), BlockObj::roundHalfEven(b->savePosition.y)};
        // Until a first step is made, update does not time the pause, so a block just picked up
        // can be held indefinitely.
        stepped_ = false;
        idleSince_ = -1;
      }
      return true;
    }
    default: return false;
  }
}

void KeyboardPlay::update(float) {
  if (!carry_) return;
  if (!selected() || !selected_->picked()) {
    carry_ = false;  // let go (put down, a popup, a reset)
    return;
  }
  // The pause is timed from the first frame after the slide has ended, not from the key press: a
  // slide seen finished at 12.0 leads to a put-down from 12.5 on. Each new step sets idleSince_
  // back to -1 and so restarts it.
  if (selected_->sliding() || !stepped_) return;
  const float now = scene().time();
  if (idleSince_ < 0) idleSince_ = now;
  if (now - idleSince_ >= kPutDownPause) {
    selected_->PutDown();
    carry_ = false;
  }
}

void KeyboardPlay::lateUpdate(float) {
  if (!ring_) return;
  // A finger or the mouse: touch play, without the ring (a carried block is put down).
  if (auto* input = scene().system<engine::InputRouter>(); shown_ && input && input->anyPointerDown()) {
    if (carrying()) selected_->PutDown();
    carry_ = false;
    shown_ = false;
  }
  // shown_ is left alone while the field is not playable, so the ring comes back by itself
  // afterwards.
  BlockObj* b = playable() ? selected() : nullptr;
  const bool visible = shown_ && b;
  if (ring_->activeSelf() != visible) ring_->setActive(visible);
  if (!visible) return;
  auto* art = ring_->getComponent<engine::Drawable>();
  const engine::Vec3 p = b->gameObject().localPosition();
  // The ring's corner moves out by the outset and its size grows by twice that, so a block 2 wide
  // gets a ring 2.12 wide, centred on it.
  ring_->setLocalPosition(p.x - kRingOutset, p.y - kRingOutset);
  art->width = float(b->width) + 2 * kRingOutset;
  art->height = float(b->height) + 2 * kRingOutset;
  const bool carried = carrying();
  art->picture = carried && carryPicture ? carryPicture : ringPicture;
}

}  // namespace klotski
