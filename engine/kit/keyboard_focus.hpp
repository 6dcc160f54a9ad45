#pragma once
// Keyboard use of the interface. The newest part of it that is open (a popup, a screen) takes the
// keys: Tab and Shift+Tab walk its controls in their order, the arrows move to the nearest
// control in that direction, Enter or Space presses the focused one as a tap would, and a ring
// drawn round the focused control shows where the focus is. A part may take the keys first with a
// handler of its own (a game field that is played with the arrows).
//
// Nothing is focused until a key moves the focus, and a pointer going down takes the ring away,
// so touch and mouse play see nothing of it. Popups and screens open and close their part
// themselves (Popup::OnShowing and Hide, Screen::Show and Hide).
//
//   engine::KeyboardFocus& keys = engine::KeyboardFocus::of(scene);
//   keys.setHandler(playCanvas, [&](engine::Key k) { return field.onKey(k); });   // first go
//   keys.open(panel);  ...  keys.close(panel);
//
// A part is a root object; its controls are the active, interactable Selectables below it, except
// those under a popup that is not showing. Parts and handlers are referred to by their root
// object: a root that is destroyed closes itself (Popup and Screen do it in onDestroy); a
// handler's root must outlive it or have it removed (setHandler(root, {})).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/picture.hpp"

namespace engine {

class GameObject;
class Selectable;

class KeyboardFocus : public SceneSystem {
 public:
  // Canvas units the ring stands out from the control on each side.
  static constexpr float kRingOutset = 12.0f;

  // The scene's one instance (made on first use; it listens to the scene's input router, from the
  // first frame that has one).
  static KeyboardFocus& of(Scene& scene);
  explicit KeyboardFocus(Scene& scene);
  ~KeyboardFocus() override;

  // The part becomes the newest open one (again, if it was open).
  void open(GameObject& root);
  void close(GameObject& root);
  // Keys go to the handler first while the root is the newest open part; true: it took the key.
  void setHandler(GameObject& root, std::function<bool(Key)> handler);

  // The newest open part that is active, or nullptr.
  GameObject* top();
  Selectable* focused() const { return focused_; }
  // Focuses the control (nullptr: none) and puts the ring on it.
  void focus(Selectable* control);
  // The controls of the newest part, in their order.
  std::vector<Selectable*> controls();
  // What a key does (the router's listener calls it; so may a test). True when taken.
  bool handleKey(Key key);

  // The ring's picture (default: a bright rounded outline).
  PicturePtr ringPicture;

  void lateUpdate(float dt) override;

 private:
  friend class FocusRingMark;
  void listen();
  void forget(Selectable* control);
  void placeRing();
  Selectable* nearest(Selectable* from, Key direction);

  Scene& scene_;
  KeySubscription keys_;
  std::vector<GameObject*> open_;
  std::map<GameObject*, std::function<bool(Key)>> handlers_;
  Selectable* focused_ = nullptr;
  GameObject* ring_ = nullptr;
  GameObject* focusScope_ = nullptr;  // the part the focus belongs to
};

}  // namespace engine
