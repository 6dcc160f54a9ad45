#pragma once
// Keeping a grid layout's cells as large as a reference rectangle, also after the screen size
// changes (the level pages fill their view this way), and the window-size watcher it listens to.
//
//   auto& watcher = canvasRoot.addComponent<klotski::WindowSizeWatcher>();   // one per scene
//   watcher.durationUpdate = 0.5f;
//   auto& fit = page.addComponent<klotski::GridLayoutGroupSupport>();       // beside the grid
//   fit.rectDefault = &referenceRect;   // e.g. a third of the page each way, anchored in the page
//
// The watcher remembers the screen size (in pixels, of the canvas it sits under) when created.
// Each frame, when the size has changed, it remembers the new size, calls WindowChangeStart on
// every listener and, for durationUpdate seconds from then, WindowChangeUpdate on every listener
// each frame (layouts that follow the screen settle over a few frames).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {
class GridLayoutGroup;
}

namespace klotski {

class WindowChangeListener {
 public:
  virtual ~WindowChangeListener() = default;
  virtual void WindowChangeStart() = 0;
  virtual void WindowChangeUpdate() = 0;
};

class WindowSizeWatcher : public engine::Component {
 public:
  // The scene's watcher, set while one exists.
  static inline WindowSizeWatcher* instance = nullptr;

  float durationUpdate = 0.5f;  // seconds of updates after a change

  void AddListener(WindowChangeListener& listener);
  void RemoveListener(WindowChangeListener& listener);
  int width() const { return width_; }
  int height() const { return height_; }

  void awake() override;
  void update(float dt) override;
  void onDestroy() override;

 private:
  void currentSize(int& w, int& h) const;
  std::vector<WindowChangeListener*> listeners_;
  int width_ = 0;
  int height_ = 0;
  float updateLeft_ = 0;
};

class GridLayoutGroupSupport : public engine::Component, public WindowChangeListener {
 public:
  engine::GridLayoutGroup* layoutGroup = nullptr;  // the grid layout on the same object
  engine::RectTransform* rectDefault = nullptr;    // the reference rectangle, set in the scene

  void WindowChangeStart() override {}
  void WindowChangeUpdate() override { applyCellSize(); }

  void start() override;
  void onDestroy() override;

 private:
  engine::Routine fitAtEndOfFrame();
  void applyCellSize();
  bool registered_ = false;
};

}  // namespace klotski
