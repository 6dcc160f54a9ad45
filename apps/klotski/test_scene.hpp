#pragma once
// The engine's test scene: the classic opening layout on the play screen's walled 4 × 5 board,
// made of the play field's own block templates and run by the play field itself (its dragging,
// snapping and move counting), with a move counter and a landing knock. Without an input script
// a short built-in drag moves one soldier.
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace engine {
class AudioSystem;
class InputRouter;
}  // namespace engine

namespace klotski {

struct TestScene {
  engine::GameObject* field = nullptr;  // the block container: 1 unit per cell, origin lower left
  std::vector<engine::GameObject*> blocks;
  engine::GameObject* counter = nullptr;  // the move counter's text object
  int moves = 0;
};

// The built-in demo: the soldier at (1, 1) ("Block_6") dragged down to (1, 0) between 0.3 s and 1.0 s.
extern const char* const kTestSceneDemoScript;

// The returned record lives as long as the scene (a component of the object "TestScene").
TestScene& buildTestScene(engine::Scene& scene);

}  // namespace klotski
