#pragma once
// The thin base of the game's single-instance scene components.
#include "engine/core/component.hpp"

namespace klotski {

class MonoHandler : public engine::Component {
 public:
  // An editor hook of the scene tools; the game itself does nothing here.
  virtual void GUIEditor() {}
};

}  // namespace klotski
