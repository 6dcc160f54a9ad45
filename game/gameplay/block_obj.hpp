#pragma once
// One block on the play field: a scene object with a picture, a box collider and a physics body,
// made from one of the block templates. Only the held block is dynamic; it follows the finger by
// velocity and is stopped by the kinematic blocks and the board's walls. On release it snaps to
// the nearest of the 20 cells; a release more than 0.9 cells from where the touch began is a move.
//
// The finger's movement is kept until the physics has covered it: each physics step the held
// block is given the velocity that covers what the finger moved since the last step (at most
// moveSpeed cells a second), and a release waits until the block has covered the whole path. So
// a gesture ends on the same cell whichever frames the physics steps fall in. The drag that
// brings the main block onto the exit is a release there: it is counted like any other move,
// then the level is won.
//
// The play aids (a tap, the keyboard) move a block through the same hold and release, as a finger
// that no pointer owns: Pick takes the block as a touch would (and is refused when a touch would
// be), Slide adds straight runs of whole cells that the physics covers at the given speed, and
// PutDown lets go once they are covered: snapped, checked, recorded and counted as any release.
// A press and release without a drag is a tap, which the field's tap aid is told of.
#include <cstdint>
#include <deque>

#include "engine/core/game_object.hpp"
#include "game/gameplay/mono_handler.hpp"

namespace engine {
class Drawable;
class RigidBody;
class BoxCollider;
}  // namespace engine

namespace klotski {

class BlockObj : public engine::Component {
 public:
  static constexpr const char* kMainBlockTag = "Main Block";
  static constexpr const char* kExitTag = "Exit";
  static constexpr float kMoveThreshold = 0.9f;   // cells between touch start and snap point
  static constexpr float kWinTolerance = 0.08f;   // cells from the goal at the exit contact
  static constexpr float kEntryOffset = 10.0f;    // blocks slide in from this far right
  static constexpr float kEntryDelayStep = 0.2f;  // seconds between blocks
  static constexpr float kEntryDuration = 0.5f;
  // A held block travels at most this far in one physics step (the physics engine's own limit is 2).
  static constexpr float kMaxStepTravel = 1.9f;
  // A press is a tap while the finger travels less than this (cells, along its way) and lifts
  // within kTapSeconds.
  static constexpr float kTapTravel = 0.2f;
  static constexpr float kTapSeconds = 0.5f;

  // A block is being held; no other block accepts a touch.
  static inline bool islocking = false;

  // Template values.
  engine::Drawable* image = nullptr;
  engine::GameObject* fadeObj = nullptr;
  engine::GameObject* hintObj = nullptr;
  float moveSpeed = 100.0f;  // the held block's top speed, cells a second

  // From the level record.
  char16_t charName = 0;
  std::int32_t blockStyle = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool blockMain = false;
  bool isHitSpecial = false;
  std::int32_t verticalIndex = 0;
  std::int32_t horizontalIndex = 0;

  engine::Vec3 savePosition{};    // last settled position (what a saved game stores)
  engine::Vec3 originPosition{};  // target of the entry animation
  engine::Vec3 mPPos{};           // position when the touch began
  engine::Vec3 mPMousePos{};      // finger's world position at the previous touch event
  bool isDowned = false;
  engine::Vec3 exitPos{1, 0, 0};

  // Places the block for a new level, a resume or a replay; with move it slides in from the
  // right, starting after index × 0.2 s and taking 0.5 s.
  void SetUp(const engine::Vec3& position, std::int32_t index, bool move);
  std::int32_t GetIntPositionX() const;
  std::int32_t GetIntPositionY() const;
  engine::Vec3 GetHintPosition(std::int32_t moveRow, std::int32_t moveCol) const;
  void VisibleImageObj(bool visible);

  engine::RigidBody* body() const { return body_; }
  engine::BoxCollider* collider() const;

  // Ends a hold at once as a release ends it (snapped and counted by the same rules); the finger
  // no longer moves the block. Popups that open over the field call it. Nothing when not held.
  void EndDrag();

  // The aids' hold (see the top of this file). Pick: false, with nothing changed, when a touch
  // would be refused (input closed, dimmed, another block held). Slide: a run of dx, dy whole
  // cells (one of them 0) covered at cellsPerSecond after the runs before it; false when not
  // picked. PutDown: the release, once the runs are covered.
  bool Pick();
  bool Slide(std::int32_t dx, std::int32_t dy, float cellsPerSecond);
  void PutDown();
  // Held by the aids (picked and not yet let go).
  bool picked() const { return isDowned && heldPointer_ == kAidPointer; }
  // Runs still to cover.
  bool sliding() const { return isDowned && (!runs_.empty() || pendingX_ != 0 || pendingY_ != 0); }

  void awake() override;
  void fixedUpdate(float dt) override;
  void update(float dt) override;
  void onDisable() override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerDrag(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onContactBegin(engine::GameObject& other) override;

  // Nearest of the 20 cell points to (x, y); on a tie the first tried (x outer, y inner) wins.
  static engine::Vec3 nearestSnapPoint(float x, float y);
  // Half-way values go to the even neighbour (2.5 → 2, 3.5 → 4).
  static std::int32_t roundHalfEven(float v);

 private:
  static constexpr int kAidPointer = -2;  // the hold of the aids

  bool acceptsInput() const;
  bool fadeShown() const;
  void stopBody();
  void beginHold(int pointer);
  // Settles the held block (on the exit when atExit) and lets go; a main block left on the exit
  // wins. fingerLifted: the finger's own release (which may be a tap), not one forced on it.
  void finishRelease(bool atExit, bool fingerLifted = false);
  void releaseHeld();
  engine::RigidBody* body_ = nullptr;
  int heldPointer_ = -1;           // the finger holding the block (kAidPointer: the aids)
  float pendingX_ = 0, pendingY_ = 0;  // finger movement the block has not covered yet
  bool lifted_ = false;            // the finger is up; the release ends when the rest is covered
  float travel_ = 0;               // how far the finger went since the touch (cells, along its way)
  float heldSince_ = 0;            // scene time of the touch
  struct Run {
    float dx, dy;
  };
  std::deque<Run> runs_;           // the aids' runs not yet begun
  float aidSpeed_ = 0;             // cells a second of the aids' runs
};

}  // namespace klotski
