/*
 * Moves the object and its settled position back together; a null pointer skips its half.
 */
#include "game/gameplay/undo_action.hpp"

#include "game/gameplay/block_obj.hpp"

namespace klotski {

void UndoAction::Action() {
  if (block) block->setLocalPosition(prevPosition);
  if (currentBlockObj) currentBlockObj->savePosition = prevPosition;
}

}  // namespace klotski
