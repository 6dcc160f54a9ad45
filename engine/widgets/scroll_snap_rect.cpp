/*
 * Turns a ScrollRect into a pager by laying out equal slots side by side and easing the content to
 * one of them after a drag. awake hooks into the scroll view's drag events: beginDrag notes time
 * and position, endDrag picks currentPage from them and sets settling_, and lateUpdate then moves
 * the content until it arrives. Initialized must come before AddParent, which needs the slots, and
 * before AddAction, since it clears the listeners.
 */
#include "engine/widgets/scroll_snap_rect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace engine {

void ScrollSnapRect::awake() {
  scroll_ = gameObject().getComponent<ScrollRect>();
  if (!scroll_) scroll_ = &gameObject().addComponent<ScrollRect>();
  scroll_->horizontal = true;
  scroll_->vertical = false;
  // Inertia would go on moving the content after the release, against the settling in lateUpdate.
  scroll_->inertia = false;
  scroll_->onBeginDrag.add([this](const UiPointerEvent& e) { beginDrag(e); });
  scroll_->onEndDrag.add([this](const UiPointerEvent& e) { endDrag(e); });
}

float ScrollSnapRect::pageWidth() const {
  if (!scroll_) return 0;
  return scroll_->viewBounds().w;
}

// Later pages lie to the right, so the content moves left: with pages 400 wide, page 2 is at -800.
float ScrollSnapRect::pagePosition(int page) const { return -float(page) * pageWidth(); }

// Repeated every late update, so slots follow a change of the viewport's width. Five pages of 400
// make the content 2000 wide, with slot 2 at 800.
void ScrollSnapRect::layoutSlots() {
  if (!scroll_ || !scroll_->content) return;
  const float pw = pageWidth();
  RectTransform& c = *scroll_->content;
  c.anchorMin = {0, 0};
  c.anchorMax = {0, 1};
  c.pivot = {0, 0.5f};
  c.sizeDelta = {pw * float(totalPage), 0};
  for (std::size_t i = 0; i < dataObjects.size(); ++i) {
    RectTransform* rt = dataObjects[i]->getComponent<RectTransform>();
    if (!rt) continue;
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {pw, 0};
    rt->setAnchoredPosition({pw * float(i), 0});
  }
}

// Negative counts become zero. Without a content rectangle the slots go under this object itself.
void ScrollSnapRect::Initialized(int pages) {
  listeners_.clear();
  GameObject* content = scroll_ && scroll_->content ? &scroll_->content->gameObject() : &gameObject();
  for (GameObject* slot : dataObjects) {
    // Page objects in old slots stay alive: they are moved out before the slot goes.
    while (slot->childCount() > 0) slot->child(0).setParent(content);
    slot->destroy();
  }
  dataObjects.clear();
  totalPage = std::max(0, pages);
  for (int i = 0; i < totalPage; ++i) {
    GameObject& slot = content->addChild("Page_" + std::to_string(i));
    slot.addComponent<RectTransform>();
    dataObjects.push_back(&slot);
  }
  currentPage = 0;
  settling_ = false;
  layoutSlots();
  if (scroll_ && scroll_->content) {
    scroll_->stopMovement();
    scroll_->content->setAnchoredPosition({pagePosition(0), scroll_->content->anchoredPosition().y});
  }
}

void ScrollSnapRect::SetPage(int page) {
  // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  currentPage = totalPage > 0 ? std::clamp(page, 0, totalPage - 1) : 0;
  settling_ = false;
  layoutSlots();
  if (scroll_ && scroll_->content) {
    scroll_->stopMovement();
    scroll_->content->setAnchoredPosition({pagePosition(currentPage), scroll_->content->anchoredPosition().y});
  }
}

void ScrollSnapRect::AddParent(GameObject& obj, int position) {
  if (position < 0 || position >= int(dataObjects.size())) return;
  obj.setParent(dataObjects[std::size_t(position)]);
  RectTransform* rt = obj.getComponent<RectTransform>();
  if (!rt) rt = &obj.addComponent<RectTransform>();
  rt->stretch();
}

void ScrollSnapRect::AddAction(std::function<void(int)> listener) { listeners_.push_back(std::move(listener)); }

void ScrollSnapRect::beginDrag(const UiPointerEvent&) {
  // Stops lateUpdate from pulling the content away from the pointer. currentPage stays, as a fast
  // swipe counts from it.
  settling_ = false;
  dragStartTime_ = scene().clock().unscaledTime;
  dragStartX_ = scroll_->content ? scroll_->content->anchoredPosition().x : 0;
}

void ScrollSnapRect::endDrag(const UiPointerEvent&) {
  if (!scroll_ || !scroll_->content || totalPage <= 0) return;
  const float pw = pageWidth();
  const float x = scroll_->content->anchoredPosition().x;
  const double held = scene().clock().unscaledTime - dragStartTime_;
  const float moved = x - dragStartX_;
  int target;
  if (held < fastSwipeThresholdTime && std::fabs(moved) > fastSwipeThresholdDistance)
    target = currentPage + (moved < 0 ? 1 : -1);  // content dragged left shows the next page
  else
    target = pw > 0 ? int(std::lround(-x / pw)) : currentPage;
  currentPage = std::clamp(target, 0, totalPage - 1);
  settling_ = true;
  scroll_->stopMovement();
  if (!listeners_.empty()) {
    // Copied because the listener may call Initialized, which clears the list while it runs. It is
    // called last, so a SetPage from inside it also cancels the settling.
    auto first = listeners_.front();
    first(currentPage);
  }
}

void ScrollSnapRect::lateUpdate(float) {
  layoutSlots();
  if (!settling_ || !scroll_ || !scroll_->content) return;
  const float dt = float(scene().clock().unscaledDeltaTime);
  Vec2 p = scroll_->content->anchoredPosition();
  const float goal = pagePosition(currentPage);
  // At speed 10 and 1/60 s a sixth of the way is covered: from -950 towards -800 the step is 25.
  // The cap at 1 keeps a long frame from overshooting.
  p.x += (goal - p.x) * std::min(1.0f, settleSpeed * dt);
  // Each step covers only a share of the way, so the last half unit is closed at once to let
  // settling end.
  if (std::fabs(goal - p.x) < 0.5f) {
    p.x = goal;
    settling_ = false;
  }
  scroll_->content->setAnchoredPosition(p);
}

}  // namespace engine
