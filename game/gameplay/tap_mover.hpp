#pragma once
// Tap to move: a tap (a press and release without a drag) on a block that can move slides it in
// one move. With one cell reachable (what a drag could reach, around corners) the block goes
// there at once; with several each is shown as a faint outline of the block, and a tap on one
// moves it there (where outlines overlap, the one whose middle is nearest the tap); a tap anywhere
// else, the block itself included, takes the outlines away. The
// slide takes about kSlideSeconds and is the block's own hold and release (BlockObj::Pick, Slide,
// PutDown): the physics world carries it, and the release records, counts and saves the move,
// plays the landing sound and, during hint playback, takes the step. A target that hint playback
// would refuse (any but the shadow's cell) is refused at the tap: the block does not slide.
//
//   auto& taps = object.addComponent<klotski::TapMover>();   // on an inactive object
//   taps.field = &playingManager;  taps.container = &blockContainer;  taps.outlinePicture = ...;
//   object.setActive(true);                                    // listens to the field's taps
//
// While outlines are shown a sensor round the field takes taps where no block is (empty cells,
// the walls, the background); it stops no block.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/picture.hpp"
#include "game/gameplay/field_moves.hpp"

namespace klotski {

class BlockObj;
class PlayingManager;

class TapMover : public engine::Component {
 public:
  static constexpr float kSlideSeconds = 0.12f;

  // Set in the scene.
  PlayingManager* field = nullptr;
  engine::GameObject* container = nullptr;  // the block container; the outlines are put in it
  engine::PicturePtr outlinePicture;        // a block's outline, stretched to its size
  int outlineDrawOrder = 2;                 // over the blocks (an outline may cover the block's own cell)

  // The block whose targets are shown, and the targets (none shown: nullptr, empty).
  BlockObj* selected() const { return selected_; }
  const std::vector<FieldCell>& targets() const { return targets_; }
  // The outline objects on view, one per target.
  const std::vector<engine::GameObject*>& outlines() const { return outlines_; }

  // A finger's release on a block (the field's tapListener): a tap shows the block's targets or
  // moves it; a drag takes the outlines away.
  void OnBlockRelease(BlockObj& block, const engine::Vec3& fingerWorld, bool tap);
  // A tap on the field where no block is (world point).
  void OnFieldTap(const engine::Vec3& fingerWorld);
  // Slides the block to the target in one move (false, with nothing done, when it cannot reach it,
  // a hint would refuse the cell or the block cannot be taken now).
  bool MoveTo(BlockObj& block, FieldCell target);
  // Takes the outlines away.
  void Cancel();

  void awake() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  void show(BlockObj& block, std::vector<FieldCell> cells);
  void tapAt(BlockObj* block, const engine::Vec3& fingerWorld);
  std::size_t indexOf(const BlockObj& block) const;
  engine::Vec3 fieldPoint(const engine::Vec3& world) const;

  BlockObj* selected_ = nullptr;
  std::vector<FieldCell> targets_;
  std::vector<engine::GameObject*> outlines_;
  std::vector<FieldRect> shownFor_;  // the settled cells the targets were found on
  engine::GameObject* catcher_ = nullptr;
};

}  // namespace klotski
