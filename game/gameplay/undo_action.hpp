#pragma once
// One recorded move: the block and where it stood before the move.
#include "engine/core/game_object.hpp"

namespace klotski {

class BlockObj;

class UndoAction {
 public:
  engine::GameObject* block = nullptr;
  BlockObj* currentBlockObj = nullptr;
  engine::Vec3 prevPosition{};

  // Puts the block back at prevPosition, which becomes its settled position.
  void Action();
};

}  // namespace klotski
