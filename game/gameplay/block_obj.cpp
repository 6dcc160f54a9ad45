#include "game/gameplay/block_obj.hpp"

#include <algorithm>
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
  heldPointer_ = -1;
  lifted_ = false;
  pendingX_ = pendingY_ = 0;
  runs_.clear();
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

void BlockObj::stopBody() {
  if (!body_) return;
  body_->setKind(engine::BodyKind::Kinematic);
  body_->setVelocity(0, 0);
}

void BlockObj::beginHold(int pointer) {
  islocking = true;
  isDowned = true;
  heldPointer_ = pointer;
  pendingX_ = pendingY_ = 0;
  runs_.clear();
  lifted_ = false;
  travel_ = 0;
  heldSince_ = gameObject().scene().time();
  mPPos = gameObject().localPosition();
  if (body_) body_->setKind(engine::BodyKind::Dynamic);
}

void BlockObj::onPointerDown(const engine::PointerEvent& e) {
  engine::Scene& scene = gameObject().scene();
  if (auto* input = scene.system<engine::InputRouter>(); input && input->interfaceElementsAt(e.screenX, e.screenY) > 1)
    return;
  if (!acceptsInput() || islocking) return;
  beginHold(e.pointerId);
  mPMousePos = {e.worldX, e.worldY, 0};
  if (PlayingManager::instance) PlayingManager::instance->sounds.play(PlayingManager::instance->sounds.TouchBlock);
}

void BlockObj::onPointerDrag(const engine::PointerEvent& e) {
  // Only the finger that holds the block moves it; a second finger on it changes nothing.
  if (!isDowned || lifted_ || e.pointerId != heldPointer_ || !acceptsInput()) return;
  const float dx = e.worldX - mPMousePos.x, dy = e.worldY - mPMousePos.y;
  pendingX_ += dx;
  pendingY_ += dy;
  travel_ += std::sqrt(dx * dx + dy * dy);
  mPMousePos = {e.worldX, e.worldY, 0};
}

bool BlockObj::Pick() {
  if (!acceptsInput() || islocking || !gameObject().activeInHierarchy()) return false;
  beginHold(kAidPointer);
  mPMousePos = gameObject().worldPosition();
  return true;
}

bool BlockObj::Slide(std::int32_t dx, std::int32_t dy, float cellsPerSecond) {
  if (!picked() || lifted_) return false;
  if (dx != 0 || dy != 0) runs_.push_back({float(dx), float(dy)});
  aidSpeed_ = std::max(cellsPerSecond, 1.0f);
  return true;
}

void BlockObj::PutDown() {
  if (!picked()) return;
  lifted_ = true;
  if (!sliding()) finishRelease(false);
}

void BlockObj::fixedUpdate(float dt) {
  if (!isDowned || !body_ || !(dt > 0)) return;
  if (!acceptsInput()) {
    // Dimmed by a hint or stopped by a reset while held: it stays where it is.
    pendingX_ = pendingY_ = 0;
    body_->setVelocity(0, 0);
    return;
  }
  // The aids' runs are covered one after the other, each straight.
  if (pendingX_ == 0 && pendingY_ == 0 && !runs_.empty()) {
    pendingX_ = runs_.front().dx;
    pendingY_ = runs_.front().dy;
    runs_.pop_front();
  }
  // This step covers what the finger moved since the last one, up to the top speed (and below
  // the physics engine's own limit of 2 cells a step); the rest waits for the next steps.
  float dx = pendingX_, dy = pendingY_;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float speed = heldPointer_ == kAidPointer ? aidSpeed_ : moveSpeed;
  const float reach = std::min(std::max(speed, 1.0f) * dt, kMaxStepTravel);
  if (length > reach) {
    dx *= reach / length;
    dy *= reach / length;
  }
  pendingX_ -= dx;
  pendingY_ -= dy;
  body_->setKind(engine::BodyKind::Dynamic);
  body_->setVelocity(dx / dt, dy / dt);
}

void BlockObj::update(float) {
  // After this frame's physics steps: a lifted finger's whole path is covered.
  if (isDowned && lifted_ && !sliding()) finishRelease(false, heldPointer_ != kAidPointer);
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

void BlockObj::onPointerUp(const engine::PointerEvent& e) {
  // Other fingers, and blocks that are not held, leave the hold and the shared lock alone.
  if (!isDowned || e.pointerId != heldPointer_ || lifted_) return;
  lifted_ = true;
  // With movement still to cover, the release ends after the next physics step (update).
  if ((pendingX_ == 0 && pendingY_ == 0) || !body_ || !acceptsInput()) finishRelease(false, true);
}

void BlockObj::EndDrag() {
  if (isDowned) finishRelease(false);
}

void BlockObj::finishRelease(bool atExit, bool fingerLifted) {
  engine::GameObject& o = gameObject();
  PlayingManager* field = PlayingManager::instance;
  bool won = false;
  // A finger that went down and up without a drag (the block is back where it was).
  const bool tap = fingerLifted && isDowned && heldPointer_ >= 0 && travel_ < kTapTravel &&
                   o.scene().time() - heldSince_ <= kTapSeconds;
  const engine::Vec3 fingerAt = mPMousePos;
  bool moved = false;
  stopBody();
  pendingX_ = pendingY_ = 0;
  runs_.clear();
  lifted_ = false;
  if (isDowned && acceptsInput()) {
    engine::Vec3 p = o.localPosition();
    engine::Vec3 s = atExit ? exitPos : nearestSnapPoint(p.x, p.y);
    bool accepted = field ? field->checkIsInHitOrNormalMove(s) : true;
    // On the exit the level is won whatever hint is shown; the drag there is a move like any.
    if ((accepted || atExit) && distance(s, mPPos) > kMoveThreshold) {
      if (field) field->AddMove(this, &o, mPPos, s);
      o.setLocalPosition(s);
      moved = true;
    } else {
      o.setLocalPosition(atExit ? s : mPPos);
    }
    // The contact with the exit may have begun off the goal cell; a release that puts the main
    // block on the goal wins as well.
    won = o.tag() == kMainBlockTag && o.localPosition() == exitPos;
  }
  const bool wasHeld = isDowned;
  releaseHeld();
  if (won && field && !field->isWinGame) field->WinGame();
  // The tap aid hears of every finger's release: a tap, or a drag that leaves its targets behind.
  if (fingerLifted && wasHeld && field && field->tapListener) field->tapListener(*this, fingerAt, tap && !moved);
}

void BlockObj::releaseHeld() {
  // Only a held block has been moved by the finger. One that was not is where it settled, or still
  // sliding in towards it; its position then is not a cell the saved game may keep.
  if (isDowned) {
    savePosition = gameObject().localPosition();
    islocking = false;
  }
  isDowned = false;
  heldPointer_ = -1;
  lifted_ = false;
  pendingX_ = pendingY_ = 0;
}

void BlockObj::onDisable() {
  // Hidden while held (the field closes): it lets go, so the lock does not outlive it, and goes
  // back to the cell it last settled on, which is what a saved game keeps of it.
  if (isDowned) {
    stopBody();
    gameObject().setLocalPosition(savePosition);
    isDowned = false;
    islocking = false;
    releaseHeld();
  }
}

void BlockObj::onContactBegin(engine::GameObject& other) {
  engine::GameObject& o = gameObject();
  if (o.tag() != kMainBlockTag || other.tag() != kExitTag) return;
  float d = distance(exitPos, o.localPosition());
  engine::log::debug("Distance:" + shortestFloat(d));
  if (d >= kWinTolerance) return;
  if (isDowned) {
    // The drag ends on the exit as a release there would.
    finishRelease(true);
    return;
  }
  stopBody();
  if (PlayingManager::instance && !PlayingManager::instance->isWinGame) PlayingManager::instance->WinGame();
}

}  // namespace klotski
