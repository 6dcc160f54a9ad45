#include "game/gameplay/block_obj.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input_router.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/drawable.hpp"
#include "game/gameplay/booster_manager.hpp"
#include "game/gameplay/playing_manager.hpp"

namespace klotski {
namespace {

float distance(const engine::Vec3& a, const engine::Vec3& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool moveBegun() { return BoosterManager::instance && BoosterManager::instance->IsMoveBeginGame(); }

engine::Camera* fieldCamera(engine::Scene& scene) {
  if (auto* input = scene.system<engine::InputRouter>()) return input->worldCamera();
  return engine::Camera::main(scene);
}

}  // namespace

void BlockObj::awake() { body_ = getComponent<engine::RigidBody>(); }

engine::BoxCollider* BlockObj::collider() const { return getComponent<engine::BoxCollider>(); }

std::int32_t BlockObj::roundHalfEven(float v) {
  // nearbyint rounds in the default mode, to nearest with ties to even.
  return static_cast<std::int32_t>(std::nearbyint(v));
}

std::int32_t BlockObj::GetIntPositionX() const { return roundHalfEven(gameObject().localPosition().x); }
std::int32_t BlockObj::GetIntPositionY() const { return roundHalfEven(gameObject().localPosition().y); }

engine::Vec3 BlockObj::GetHintPosition(std::int32_t moveRow, std::int32_t moveCol) const {
  engine::Vec3 p = gameObject().localPosition();
  return {p.x + float(moveCol), p.y + float(moveRow), p.z};
}

void BlockObj::VisibleImageObj(bool visible) {
  if (image) image->setEnabled(visible);
}

bool BlockObj::fadeShown() const { return fadeObj && fadeObj->activeSelf(); }

void BlockObj::SetUp(const engine::Vec3& position, std::int32_t index, bool move) {
  islocking = false;
  isDowned = false;
  originPosition = position;
  engine::GameObject& o = gameObject();
  o.scene().tweens().killAll(o);
  o.setLocalPosition(move ? engine::Vec3{position.x + kEntryOffset, position.y, position.z} : position);
  savePosition = position;
  if (body_) {
    body_->setVelocity(0, 0);
    body_->setKind(engine::BodyKind::Kinematic);
  }
  if (move) {
    o.scene()
        .tweens()
        .moveTo(o, originPosition, kEntryDuration, engine::Ease::OutQuint)
        .setDelay(double(index) * kEntryDelayStep)
        .onComplete([] {
          if (PlayingManager::instance) PlayingManager::instance->sounds.play(PlayingManager::instance->sounds.FirstBlockSound);
        });
  }
  VisibleImageObj(true);
  if (hintObj) hintObj->setActive(false);
  if (fadeObj) fadeObj->setActive(false);
}

bool BlockObj::acceptsInput() const { return fieldCamera(gameObject().scene()) && !fadeShown() && moveBegun(); }

void BlockObj::onPointerDown(const engine::PointerEvent& e) {
  engine::Scene& scene = gameObject().scene();
  if (auto* input = scene.system<engine::InputRouter>(); input && input->interfaceElementsAt(e.screenX, e.screenY) > 1)
    return;
  if (!acceptsInput() || islocking) return;
  islocking = true;
  isDowned = true;
  mPPos = gameObject().localPosition();
  mPMousePos = {e.worldX, e.worldY, 0};
  if (body_) body_->setKind(engine::BodyKind::Dynamic);
}

void BlockObj::onPointerDrag(const engine::PointerEvent& e) {
  if (!isDowned || !acceptsInput()) return;
  if (!body_) return;
  body_->setKind(engine::BodyKind::Dynamic);
  body_->setVelocity(moveSpeed * (e.worldX - mPMousePos.x), moveSpeed * (e.worldY - mPMousePos.y));
  mPMousePos = {e.worldX, e.worldY, 0};
}

engine::Vec3 BlockObj::nearestSnapPoint(float x, float y) {
  engine::Vec3 best{0, 0, 0};
  float bestDistance = INFINITY;
  for (int i = 0; i < PlayingManager::kColumns; ++i)
    for (int j = 0; j < PlayingManager::kRows; ++j) {
      float dx = x - float(i), dy = y - float(j);
      float d = std::sqrt(dx * dx + dy * dy);
      if (d < bestDistance) {
        bestDistance = d;
        best = {float(i), float(j), 0};
      }
    }
  return best;
}

void BlockObj::onPointerUp(const engine::PointerEvent&) {
  engine::GameObject& o = gameObject();
  bool wonOnRelease = false;
  if (isDowned && acceptsInput()) {
    if (body_) {
      body_->setKind(engine::BodyKind::Kinematic);
      body_->setVelocity(0, 0);
    }
    engine::Vec3 p = o.localPosition();
    engine::Vec3 s = nearestSnapPoint(p.x, p.y);
    PlayingManager* field = PlayingManager::instance;
    bool accepted = field ? field->checkIsInHitOrNormalMove(s) : true;
    if (accepted && distance(s, mPPos) > kMoveThreshold) {
      if (field) field->AddMove(this, &o, mPPos, s);
      o.setLocalPosition(s);
      // The contact with the exit may have begun off the goal cell; a release that puts the main
      // block on the goal wins as well.
      wonOnRelease = o.tag() == kMainBlockTag && s == exitPos;
    } else {
      o.setLocalPosition(mPPos);
    }
  } else if (isDowned && body_ && body_->isDynamic()) {
    // Held when play stopped accepting input (dimmed by a hint, a reset): a dynamic body left
    // with its last velocity would drift on through the field.
    body_->setKind(engine::BodyKind::Kinematic);
    body_->setVelocity(0, 0);
  }
  releaseHeld();
  if (wonOnRelease && PlayingManager::instance && !PlayingManager::instance->isWinGame) PlayingManager::instance->WinGame();
}

void BlockObj::releaseHeld() {
  // Only a held block has been moved by the finger. One that was not is where it settled, or still
  // sliding in towards it; its position then is not a cell the saved game may keep.
  if (isDowned) savePosition = gameObject().localPosition();
  isDowned = false;
  islocking = false;
}

void BlockObj::onContactBegin(engine::GameObject& other) {
  engine::GameObject& o = gameObject();
  if (o.tag() != kMainBlockTag || other.tag() != kExitTag) return;
  float d = distance(exitPos, o.localPosition());
  engine::log::debug("Distance:" + shortestFloat(d));
  if (d < kWinTolerance) {
    if (body_) {
      body_->setKind(engine::BodyKind::Kinematic);
      body_->setVelocity(0, 0);
    }
    if (PlayingManager::instance && !PlayingManager::instance->isWinGame) PlayingManager::instance->WinGame();
  }
}

}  // namespace klotski
