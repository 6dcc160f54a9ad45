#pragma once
// One row of a table of cell references set in the scene (the play field's cell table and the
// thumbnails' anchor grid). The scene owns the objects; the row only refers to them.
#include <vector>

namespace engine {
class GameObject;
}

namespace klotski {

struct GridContainer {
  std::vector<engine::GameObject*> grids;
};

}  // namespace klotski
