#pragma once
// A box-shaped collider on its object's body (a static body of its own when the object has no
// RigidBody). Sizes are in the object's local units; the shape is fixed when the collider is
// enabled. Disabling the component removes the shape, enabling it puts it back.
//
// inset shrinks the box on every side; bevel cuts its corners, making an 8-sided shape that slides
// past corners of neighbours instead of catching on them.
#include <box2d/box2d.h>

#include "engine/core/component.hpp"

namespace engine {

class BoxCollider : public Component {
 public:
  struct Def {
    float width = 1;
    float height = 1;
    float centerX = 0;  // the box's centre relative to the object's position
    float centerY = 0;
    float inset = 0;
    float bevel = 0;
    bool sensor = false;  // reports contacts but does not stop bodies
    float friction = 0;
    float restitution = 0;
    float density = 1;
  };

  BoxCollider() = default;
  explicit BoxCollider(Def def) : def_(def) {}

  const Def& def() const { return def_; }
  // Takes effect the next time the collider is enabled.
  void setDef(const Def& def) { def_ = def; }
  b2Fixture* fixture() const { return fixture_; }

  void onEnable() override;
  void onDisable() override;

 private:
  Def def_;
  b2Fixture* fixture_ = nullptr;
};

}  // namespace engine
