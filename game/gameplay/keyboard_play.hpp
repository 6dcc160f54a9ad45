#pragma once
// Keyboard play on the field. The arrow keys move a selection from block to block by where they
// stand, Tab and Shift+Tab go through the blocks in reading order (top row first); Enter or Space
// picks the selected block up, after which the arrows carry it one cell at a time within one
// move, turns allowed; Enter or Space again, or a pause of kPutDownPause after the last step,
// puts it down. Picking up and putting down are the block's own hold and release
// (BlockObj::Pick, Slide, PutDown), so a put-down is snapped, recorded, counted and saved as a
// drag's release is, and during hint playback only the shadow's cell is taken (the others
// return the block to where it was picked up). The shortcuts (U or Ctrl+Z undo, H hint, R
// replay, P pause) are the scene's: it connects them to the controls, so they do what a tap on
// the control does.
//
// The selection is drawn as a ring round the block (another look while it is carried), shown
// from the first key on and hidden when a finger or the mouse goes down: touch play sees nothing
// of it.
//
//   auto& keys = object.addComponent<klotski::KeyboardPlay>();   // on an inactive object
//   keys.field = &playingManager;  keys.container = &blockContainer;  keys.ringPicture = ...;
//   keys.shortcuts.undo = [&] { tapControl(undoButton); };  ...
//   object.setActive(true);
//   engine::KeyboardFocus::of(scene).setHandler(playCanvas, [&](engine::Key k) { return keys.onKey(k); });
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/picture.hpp"
#include "game/gameplay/field_moves.hpp"

namespace klotski {

class BlockObj;
class PlayingManager;

class KeyboardPlay : public engine::Component {
 public:
  static constexpr float kPutDownPause = 0.5f;  // seconds after the last step
  static constexpr float kStepSeconds = 0.1f;   // a carried block's step of one cell
  static constexpr float kRingOutset = 0.06f;   // cells the ring stands out round the block

  struct Shortcuts {
    std::function<void()> undo, hint, replay, pause;
  };

  // Set in the scene.
  PlayingManager* field = nullptr;
  engine::GameObject* container = nullptr;  // the block container; the ring is put in it
  engine::PicturePtr ringPicture;           // the selection, stretched round the block
  engine::PicturePtr carryPicture;          // the same while the block is carried
  int ringDrawOrder = 3;
  Shortcuts shortcuts;

  // What a key does on the play screen; true when it was taken.
  bool onKey(engine::Key key);

  BlockObj* selected() const;
  bool carrying() const;
  // The ring on view (nullptr before it is made).
  engine::GameObject* ring() const { return ring_; }
  bool ringShown() const;

  void awake() override;
  void update(float dt) override;
  void lateUpdate(float dt) override;

 private:
  bool playable() const;
  bool selectable(const BlockObj& b) const;
  void select(BlockObj* b);
  void selectByDirection(int dx, int dy);
  void selectInOrder(int step);
  void step(int dx, int dy);
  void putDownNow();
  std::size_t indexOf(const BlockObj* b) const;

  BlockObj* selected_ = nullptr;
  bool shown_ = false;      // the keyboard has been used since the last touch
  bool carry_ = false;      // this picked the selected block up
  FieldCell carryCell_{};   // where the carried block is going
  bool stepped_ = false;    // it has been moved since it was picked up
  float idleSince_ = -1;    // scene time its last step was covered
  engine::GameObject* ring_ = nullptr;
};

}  // namespace klotski
