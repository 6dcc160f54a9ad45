#pragma once
// Pointer and key input, routed the way a game engine's event system does it.
//
// A pointer going down is offered to the interface first: the topmost element any raycaster
// reports gets it. Otherwise the world camera turns the screen point into a world point and the
// topmost collider there (highest draw order of its drawable) gets it. The object that got the
// down gets a drag every frame while the pointer stays down (a zero movement when it did not
// move, as a held finger does) and the up, wherever the pointer is by then. Events reach the
// object's components through onPointerDown / onPointerDrag / onPointerUp; components of an
// inactive object get none.
//
// Events are queued (from SDL, a script or a test) and delivered at the start of the next frame.
// Keys: "back" (Escape, Android back), arrows, Enter, Space, Tab and Shift+Tab, the editing keys
// (Backspace, Delete, Home, End), the platform's undo command (Ctrl+Z, Cmd+Z) and the letters A
// to Z, to key listeners; typed text (UTF-8, from the keyboard, an input method or a paste) to
// text listeners; the input method's uncommitted composition (empty when it ends) to composition
// listeners. Keys, texts and compositions are delivered in the order they came. A letter key
// comes as a key and, while text input is active, as typed text too: listeners that act on
// letters ignore them then (textInputActive).
//
//   auto& input = scene.addSystem<engine::InputRouter>(scene);
//   input.pointerDown(0, 540, 960);  scene.frame(1 / 60.0);
//   auto sub = input.onKey([](engine::Key k) { if (k == engine::Key::Back) ... });
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/input/pointer_raycaster.hpp"

namespace engine {

class Camera;

enum class Key {
  Back, Left, Right, Up, Down, Enter, Backspace, Delete,
  Space, Tab, BackTab, Undo, Home, End,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z
};

// The key of a letter ('a' to 'z' or 'A' to 'Z'); Key::Back for anything else.
constexpr Key letterKey(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
  if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
  return Key::Back;
}

// Keeps a key listener registered while it is held.
using KeySubscription = std::shared_ptr<void>;

class InputRouter : public SceneSystem {
 public:
  explicit InputRouter(Scene& scene) : scene_(scene) {}
  ~InputRouter() override;

  // Queue raw events; screen coordinates are canvas pixels, origin top left.
  void pointerDown(int pointerId, float screenX, float screenY);
  void pointerMove(int pointerId, float screenX, float screenY);
  void pointerUp(int pointerId, float screenX, float screenY);
  void key(Key k);
  void text(std::string utf8);
  // The input method's composition as it stands ("" when it was ended or cancelled).
  void composition(std::string utf8);

  // The camera that converts the pointer for the field (nullptr: Camera::main of the scene).
  void setWorldCamera(Camera* camera) { worldCamera_ = camera; }
  Camera* worldCamera() const;

  void addRaycaster(PointerRaycaster* raycaster);
  void removeRaycaster(PointerRaycaster* raycaster);
  // How many interface elements lie under the screen point, over all raycasters.
  int interfaceElementsAt(float screenX, float screenY);
  // The topmost collider object under the screen point (nullptr: none), as a down would pick it.
  GameObject* colliderAt(float screenX, float screenY);

  KeySubscription onKey(std::function<void(Key)> listener);
  KeySubscription onText(std::function<void(const std::string&)> listener);
  KeySubscription onComposition(std::function<void(const std::string&)> listener);
  // Asks the platform for text input (an on-screen keyboard, an input method) or ends it.
  void setTextInputActive(bool active);
  bool textInputActive() const { return textInputActive_; }
  // How the platform layer opens and closes text input (SdlInput sets it).
  void setTextInputHandler(std::function<void(bool)> handler) { textInputHandler_ = std::move(handler); }

  // The object holding the pointer (nullptr: the pointer is up or went to nothing).
  GameObject* pressedObject(int pointerId) const;
  bool isDown(int pointerId) const;
  // Whether any pointer is down (or went down since the last frame).
  bool anyPointerDown() const { return !presses_.empty() || !queue_.empty(); }

  void earlyUpdate(float dt) override;

 private:
  friend class PointerCaptureGuard;
  enum class Phase { Down, Move, Up };
  struct Raw {
    Phase phase;
    int id;
    float x, y;
  };
  struct Press {
    int id;
    GameObject* target;  // null: went down on nothing (still tracked, so the up is consumed)
    class PointerCaptureGuard* guard;
    float x, y;          // latest screen position
    float lastWorldX, lastWorldY;
    float deliveredX, deliveredY;  // screen position of the last delivered event
    bool fresh;          // went down this frame
  };

  void handle(const Raw& e);
  void deliverDrag(Press& p);
  PointerEvent makeEvent(Press& p, float sx, float sy);
  void release(size_t index);
  void forget(GameObject* target);
  void worldPoint(float sx, float sy, float& wx, float& wy) const;
  GameObject* pickInterface(float sx, float sy);

  Scene& scene_;
  Camera* worldCamera_ = nullptr;
  std::vector<PointerRaycaster*> raycasters_;
  std::vector<Raw> queue_;
  struct Typed {
    enum class Kind { Key, Text, Composition };
    Kind kind;
    Key key;
    std::string text;
  };
  std::vector<Typed> typed_;
  std::vector<Press> presses_;
  std::vector<std::weak_ptr<std::function<void(Key)>>> keyListeners_;
  std::vector<std::weak_ptr<std::function<void(const std::string&)>>> textListeners_;
  std::vector<std::weak_ptr<std::function<void(const std::string&)>>> compositionListeners_;
  std::function<void(bool)> textInputHandler_;
  bool textInputActive_ = false;
  std::vector<GameObject*> hits_;
};

}  // namespace engine
