#pragma once
// What the interface implements so that its elements get the pointer before the field does.
#include <vector>

namespace engine {

class GameObject;

class PointerRaycaster {
 public:
  virtual ~PointerRaycaster() = default;
  // Appends the objects under the screen point (canvas pixels) that take raycasts, topmost first.
  virtual void raycast(float screenX, float screenY, std::vector<GameObject*>& hits) = 0;
  // Raycasters with a higher order lie over those with a lower one and are asked first.
  virtual int sortOrder() const { return 0; }
};

}  // namespace engine
