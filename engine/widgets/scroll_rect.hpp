#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, with inertia after the
// release and elastic (or clamped) edges.
//
//   auto& sv = view.addComponent<engine::ScrollRect>();
//   sv.content = &contentRt;  sv.viewport = &viewportRt;   // viewport defaults to the view itself
//   sv.vertical = true; sv.horizontal = false;
//   sv.onValueChanged.add([](engine::Vec2 normalized) { ... });
//   sv.setVerticalNormalizedPosition(1);                     // the top
//
// Normalized positions: horizontal 0 shows the left end, vertical 1 shows the top end. Motion runs
// on unscaled time in late update, so it goes on while the game is paused.
#include "engine/core/component.hpp"
#include "engine/widgets/ui_event.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/ui_pointer_handler.hpp"

namespace engine {

class ScrollRect : public Component, public UiPointerHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // null: this object's RectTransform
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds the content takes to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second

  UiEvent<Vec2> onValueChanged;
  UiEvent<const UiPointerEvent&> onBeginDrag;
  UiEvent<const UiPointerEvent&> onDrag;
  UiEvent<const UiPointerEvent&> onEndDrag;

  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  void stopMovement() { velocity_ = {}; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
  void setVerticalNormalizedPosition(float v) { setNormalized(1, v); }
  void setNormalizedPosition(Vec2 v) { setNormalized(0, v.x); setNormalized(1, v.y); }

  // Bounds in the viewport's local space (y up).
  RectF viewBounds() const;
  RectF contentBounds() const;
  RectTransform* viewRect() const;

  // UiPointerHandler
  bool takesDrags() const override { return true; }
  void uiPress(const UiPointerEvent&) override { velocity_ = {}; }
  void uiBeginDrag(const UiPointerEvent& e) override;
  void uiDrag(const UiPointerEvent& e) override;
  void uiEndDrag(const UiPointerEvent& e) override;

  void awake() override;
  void lateUpdate(float dt) override;
  void onDisable() override;

  // Runs one step of motion now (the late update does this every frame).
  void step(float unscaledDt);

 private:
  Vec2 localPointer(const UiPointerEvent& e) const;
  Vec2 calculateOffset(Vec2 delta) const;
  void setContentPosition(Vec2 p);
  void setNormalized(int axis, float value);
  static float rubberDelta(float overStretching, float viewSize);

  Vec2 velocity_{};
  Vec2 pointerStart_{};
  Vec2 contentStart_{};
  Vec2 prevPosition_{};
  RectF prevContentBounds_{};
  RectF prevViewBounds_{};
  bool dragging_ = false;
  bool havePrev_ = false;
};

}  // namespace engine
