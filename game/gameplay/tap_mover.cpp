#include "game/gameplay/tap_mover.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/drawable.hpp"
#include "game/gameplay/block_obj.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"

namespace klotski {
namespace {

constexpr float kCatcherSize = 40.0f;  // cells

bool sameRects(const std::vector<FieldRect>& a, const std::vector<FieldRect>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width || a[i].height != b[i].height) return false;
  return true;
}

// Takes taps on the field where no block is, while the outlines are shown (a sensor: it stops no
// block, and a block's own collider is on top of it).
class TapCatcher : public engine::Component {
 public:
  TapMover* mover = nullptr;
  void onPointerDown(const engine::PointerEvent& e) override {
    down_ = {e.worldX, e.worldY, 0};
    travel_ = 0;
    last_ = down_;
  }
  void onPointerDrag(const engine::PointerEvent& e) override {
    travel_ += std::hypot(e.worldX - last_.x, e.worldY - last_.y);
    last_ = {e.worldX, e.worldY, 0};
  }
  void onPointerUp(const engine::PointerEvent& e) override {
    travel_ += std::hypot(e.worldX - last_.x, e.worldY - last_.y);
    if (mover && travel_ < BlockObj::kTapTravel) mover->OnFieldTap({e.worldX, e.worldY, 0});
  }

 private:
  engine::Vec3 down_{}, last_{};
  float travel_ = 0;
};

}  // namespace

void TapMover::awake() {
  if (field) field->tapListener = [this](BlockObj& b, const engine::Vec3& at, bool tap) { OnBlockRelease(b, at, tap); };
  if (container) {
    engine::GameObject& c = container->addChild("TapCatcher");
    // Far round the board, so a tap beside it (on the walls, the background) counts as elsewhere;
    // the interface's elements are offered every tap before it.
    c.addComponent<engine::BoxCollider>(engine::BoxCollider::Def{.width = kCatcherSize,
                                                                 .height = kCatcherSize,
                                                                 .centerX = PlayingManager::kColumns / 2.0f,
                                                                 .centerY = PlayingManager::kRows / 2.0f,
                                                                 .sensor = true});
    c.addComponent<TapCatcher>().mover = this;
    c.setActive(false);
    catcher_ = &c;
  }
}

void TapMover::onDestroy() {
  if (field) field->tapListener = nullptr;
}

std::size_t TapMover::indexOf(const BlockObj& block) const {
  if (!field) return SIZE_MAX;
  for (std::size_t i = 0; i < field->blockObjsInGame.size(); ++i)
    if (field->blockObjsInGame[i] == &block) return i;
  return SIZE_MAX;
}

engine::Vec3 TapMover::fieldPoint(const engine::Vec3& world) const {
  // The container is placed and never scaled: a field point is the world point less its place.
  const engine::Vec3 origin = container ? container->worldPosition() : engine::Vec3{};
  return {world.x - origin.x, world.y - origin.y, 0};
}

void TapMover::OnBlockRelease(BlockObj& block, const engine::Vec3& fingerWorld, bool tap) {
  if (!tap) {
    Cancel();
    return;
  }
  tapAt(&block, fingerWorld);
}

void TapMover::OnFieldTap(const engine::Vec3& fingerWorld) { tapAt(nullptr, fingerWorld); }

void TapMover::tapAt(BlockObj* block, const engine::Vec3& fingerWorld) {
  if (!field) return;
  if (selected_) {
    // A tap on a target moves the block there; any other tap only takes the outlines away. The
    // targets of a block longer than a cell overlap: the one whose middle is nearest is meant.
    const engine::Vec3 p = fieldPoint(fingerWorld);
    BlockObj* moving = selected_;
    const float w = float(moving->width), h = float(moving->height);
    const FieldCell* best = nullptr;
    float bestDistance = 0;
    for (const FieldCell& t : targets_) {
      if (p.x < float(t.x) || p.x > float(t.x) + w || p.y < float(t.y) || p.y > float(t.y) + h) continue;
      const float d = std::hypot(p.x - (float(t.x) + w / 2), p.y - (float(t.y) + h / 2));
      if (!best || d < bestDistance) {
        best = &t;
        bestDistance = d;
      }
    }
    const FieldCell target = best ? *best : FieldCell{};
    Cancel();
    if (best) MoveTo(*moving, target);
    return;
  }
  if (!block) return;
  const std::size_t index = indexOf(*block);
  if (index == SIZE_MAX) return;
  std::vector<FieldCell> cells = reachableCells(field->settledRects(), index);
  if (cells.empty()) return;
  if (cells.size() == 1) {
    MoveTo(*block, cells.front());
    return;
  }
  show(*block, std::move(cells));
}

bool TapMover::MoveTo(BlockObj& block, FieldCell target) {
  if (!field) return false;
  const std::size_t index = indexOf(block);
  if (index == SIZE_MAX) return false;
  if (!field->acceptsReleaseAt({float(target.x), float(target.y), 0})) {
    engine::log::debug("tap: the hint shows another move");
    return false;
  }
  const std::vector<FieldRect> rects = field->settledRects();
  const std::vector<FieldCell> corners = pathTo(rects, index, target);
  if (corners.empty()) return false;
  FieldCell at{rects[index].x, rects[index].y};
  float length = 0;
  for (const FieldCell& c : corners) {
    length += float(std::abs(c.x - at.x) + std::abs(c.y - at.y));
    at = c;
  }
  if (!block.Pick()) return false;
  const float speed = length / kSlideSeconds;
  at = {rects[index].x, rects[index].y};
  for (const FieldCell& c : corners) {
    block.Slide(c.x - at.x, c.y - at.y, speed);
    at = c;
  }
  block.PutDown();
  return true;
}

void TapMover::show(BlockObj& block, std::vector<FieldCell> cells) {
  Cancel();
  selected_ = &block;
  targets_ = std::move(cells);
  shownFor_ = field->settledRects();
  if (container) {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
      engine::GameObject& o = container->addChild("TapTarget_" + std::to_string(i));
      o.setLocalPosition(float(targets_[i].x), float(targets_[i].y));
      auto& art = o.addComponent<engine::Drawable>(float(block.width), float(block.height));
      art.picture = outlinePicture;
      if (!outlinePicture) art.color = engine::Color{255, 255, 255, 60};
      art.drawOrder = outlineDrawOrder;
      outlines_.push_back(&o);
    }
  }
  if (catcher_) catcher_->setActive(true);
}

void TapMover::Cancel() {
  selected_ = nullptr;
  targets_.clear();
  shownFor_.clear();
  for (engine::GameObject* o : outlines_) o->destroy();
  outlines_.clear();
  if (catcher_) catcher_->setActive(false);
}

void TapMover::update(float) {
  if (!selected_ || !field) return;
  // The targets hold only for the position they were found on, while the block can be taken.
  const bool open = BoosterManager::instance && BoosterManager::instance->IsMoveBeginGame();
  if (!open || field->isWinGame || indexOf(*selected_) == SIZE_MAX || !selected_->gameObject().activeInHierarchy() ||
      !sameRects(shownFor_, field->settledRects()) || (selected_->fadeObj && selected_->fadeObj->activeSelf()))
    Cancel();
}

}  // namespace klotski
