#pragma once
// Draws the scene each frame, in the loop's drawing phase: every enabled camera by depth, each
// drawing the active drawables of its layers sorted by draw order; then the overlay passes other
// modules add (the interface draws in one); then the frame is shown.
//
//   auto& rs = scene.addSystem<engine::RenderSystem>(renderer);
//   rs.addPass(100, [](engine::Renderer& r) { ... });   // drawn after the cameras, by order
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Camera;
class Drawable;

class RenderSystem : public SceneSystem {
 public:
  using Pass = std::function<void(Renderer&)>;

  RenderSystem(Scene& scene, Renderer& renderer) : scene_(scene), renderer_(renderer) {}

  Renderer& renderer() { return renderer_; }
  Color background{0, 0, 0, 255};

  // Returns an id for removePass.
  int addPass(int order, Pass pass);
  // A pass whose order is read again before every frame (an order that may change).
  int addPass(std::function<int()> order, Pass pass);
  void removePass(int id);

  // Writes the next drawn frame to a PNG file, just before it is shown.
  void captureNextFrame(std::string path) { capturePath_ = std::move(path); }
  bool lastCaptureOk() const { return lastCaptureOk_; }
  // Off: frames are not drawn (scene tests that need no pixels).
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // The canvas and the cameras take the frame's screen size before the frame's updates.
  void earlyUpdate(float dt) override;
  void lateUpdate(float dt) override;
  // Draws one camera's view into the current target (also used to render a camera on demand).
  void drawCamera(Camera& camera);

 private:
  struct PassEntry {
    int id;
    int order;
    Pass pass;
    std::function<int()> orderOf;  // empty: the order is fixed
  };
  struct Item {
    Drawable* drawable;
    int order;
    size_t sequence;
  };
  void collect(GameObject& object, uint32_t mask, std::vector<Item>& out);

  Scene& scene_;
  Renderer& renderer_;
  std::vector<PassEntry> passes_;
  std::vector<Item> items_;  // reused every frame
  std::vector<Camera*> cameras_;
  int nextPassId_ = 1;
  std::string capturePath_;
  bool lastCaptureOk_ = false;
  bool enabled_ = true;
  int seenWidth_ = -1, seenHeight_ = -1;
};

}  // namespace engine
