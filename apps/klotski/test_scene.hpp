#pragma once
// The engine's test scene: the classic opening layout on the play screen's walled 4 × 5 board,
// blocks of every shape in the play screen's art with the generals' names, real physics and
// pointer dragging (a held block follows the finger and snaps to the nearest cell on release), a
// move counter and a landing knock. Without an input script a short built-in drag moves one
// soldier.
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

// The built-in demo: soldier "Block_7" at (1, 1) dragged down to (1, 0) between 0.3 s and 1.0 s.
extern const char* const kTestSceneDemoScript;

// The returned record lives as long as the scene (a component of the object "TestScene").
TestScene& buildTestScene(engine::Scene& scene);

}  // namespace klotski
