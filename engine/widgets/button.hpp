#pragma once
// Buttons and toggles: interface elements that take taps.
//
//   auto& b = obj.addComponent<engine::Button>();   // on an object with a UiImage (its look)
//   b.onClick.add([&] { ... });
//   b.setInteractable(false);                        // greyed out; taps do nothing
//
// Interactable means the element's own flag and every canvas group above it allowing interaction.
// The target graphic (the object's own Graphic unless set) is tinted by state: normal, pressed,
// disabled.
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/picture.hpp"
#include "engine/widgets/graphic.hpp"
#include "engine/widgets/ui_event.hpp"
#include "engine/widgets/ui_pointer_handler.hpp"

namespace engine {

class UiImage;
class Selectable;

// What a game gives every button and switch of a scene as it wakes (the click sound, say), so
// that no builder has to remember it.
//
//   engine::ButtonDecorations::of(scene).decorate = [](engine::Selectable& b) { ... };
class ButtonDecorations : public SceneSystem {
 public:
  static ButtonDecorations& of(Scene& scene);
  std::function<void(Selectable&)> decorate;
};

class Selectable : public Component, public UiPointerHandler {
 public:
  Graphic* targetGraphic = nullptr;  // null: the object's own graphic
  Color normalColor{255, 255, 255, 255};
  Color pressedColor{200, 200, 200, 255};
  Color disabledColor{170, 170, 170, 140};

  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; refreshLook(); }
  // Own flag and the canvas groups above.
  bool isInteractable() const;
  bool isPressed() const { return pressed_; }

  bool takesClicks() const override { return true; }
  // What Enter does to the control when it has the keyboard focus: what a tap does.
  virtual void submit() {}
  void uiPointerDown(const UiPointerEvent&) override;
  void uiPointerUp(const UiPointerEvent&) override;

  void awake() override;
  void lateUpdate(float) override { refreshLook(); }
  void onDisable() override;

 protected:
  void refreshLook();
  bool interactable_ = true;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // What a tap does: runs the listeners when interactable (tests and scripts call it too).
  void press();
  void uiClick(const UiPointerEvent&) override { press(); }
  void submit() override { press(); }
};

// An on/off switch. Its look: a check object shown while on, and/or a picture swapped on an image.
class Toggle : public Selectable {
 public:
  GameObject* checkmark = nullptr;
  UiImage* switchImage = nullptr;
  PicturePtr onPicture, offPicture;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on, bool notify = true);
  void uiClick(const UiPointerEvent&) override;
  void submit() override { uiClick({}); }
  void awake() override;

 private:
  void applyLook();
  bool isOn_ = false;
};

}  // namespace engine
