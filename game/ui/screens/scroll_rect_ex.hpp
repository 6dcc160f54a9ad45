#pragma once
// A scroll view tagged with the pack it shows: the level screen keeps one per pack and picks the
// selected pack's by its tag.
#include "engine/widgets/scroll_rect.hpp"
#include "game/levels/game_mode_id.hpp"

namespace klotski {

class ScrollRectEx : public engine::ScrollRect {
 public:
  GAME_MODE_ID gameModeId() const { return gameModeId_; }
  void gameModeId(GAME_MODE_ID id) { gameModeId_ = id; }

 private:
  GAME_MODE_ID gameModeId_ = GAME_MODE_ID::CLASSIC;
};

}  // namespace klotski
