#pragma once
// A paged scroll view: a horizontal scroll view whose content holds one page slot per page, each
// the viewport's size, and that settles on a page after every drag.
//
//   auto& pages = view.addComponent<engine::ScrollSnapRect>();   // next to its ScrollRect
//   pages.Initialized(5);                // five empty slots
//   pages.AddParent(pageObject, 2);      // pageObject now fills slot 2
//   pages.AddAction([&](int page) { ... });
//   pages.SetPage(3);                    // jumps there, no listener
//
// After a drag: a release less than fastSwipeThresholdTime seconds after the drag began and
// farther than fastSwipeThresholdDistance (canvas units) from where it began moves one page in
// the drag's direction; otherwise the view settles on the nearest page. The first listener is
// called with the page as the settling starts, also when it is the page already on view.
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/widgets/rect_transform.hpp"

namespace engine {

class ScrollRect;
struct UiPointerEvent;

class ScrollSnapRect : public Component {
 public:
  float fastSwipeThresholdTime = 0.3f;
  float fastSwipeThresholdDistance = 100;
  float settleSpeed = 10;  // share of the remaining way covered per second (exponential approach)

  int currentPage = 0;
  int totalPage = 0;
  std::vector<GameObject*> dataObjects;  // the page slots, in page order

  void Initialized(int totalPage);
  void SetPage(int page);
  void AddParent(GameObject& obj, int position);
  void AddAction(std::function<void(int)> listener);

  ScrollRect* scrollRect() const { return scroll_; }
  bool settling() const { return settling_; }
  // The content position that shows the page.
  float pagePosition(int page) const;

  void awake() override;
  void lateUpdate(float dt) override;

 private:
  void beginDrag(const UiPointerEvent& e);
  void endDrag(const UiPointerEvent& e);
  void layoutSlots();
  float pageWidth() const;

  ScrollRect* scroll_ = nullptr;
  std::vector<std::function<void(int)>> listeners_;
  bool settling_ = false;
  double dragStartTime_ = 0;
  float dragStartX_ = 0;
};

}  // namespace engine
