#pragma once
// A vertical list of items made from a template over a data list; each item can expand to a
// larger height with an animation. The items answer, in this order over their life:
// Initialize(data) when made, Setup(data, isExpanded) when shown or refreshed, Collapsed() when
// an expanded item folds back, Removed() when the list drops it.
//
//   class PackListItem : public engine::ExpandableListItem<GameModeInfor> { ... };
//   engine::ExpandableListHandler<GameModeInfor> list(gameModeInfors, entryTemplate,
//                                                     packListContainer, &packScrollRect, 0.5f);
//   list.Setup();     // one item per entry, in list order
//   list.Refresh();   // Setup again with each entry
//
// The handler keeps a reference to the data list, so refreshes show the entries as they are now.
// Expand animations advance every frame through a small component it puts on the container (or
// by calling Update); the handler may go before or after the container.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/widgets/rect_transform.hpp"
#include "engine/widgets/scroll_rect.hpp"

namespace engine {

template <class T>
class ExpandableListItem : public Component {
 public:
  float collapsedHeight = 0;  // 0: the height its template gives it
  float expandedHeight = 0;   // 0: does not expand

  virtual void Initialize(T& /*data*/) {}
  virtual void Setup(T& /*data*/, bool /*isExpanded*/) {}
  virtual void Collapsed() {}
  virtual void Removed() {}

  bool isExpanded() const { return expanded_; }

 private:
  template <class>
  friend class ExpandableListHandler;
  bool expanded_ = false;
  float height_ = 0;      // current, animated
  float fromHeight_ = 0;
  float toHeight_ = 0;
  float animTime_ = 0;    // elapsed of the running animation (<0: none)
};

// Calls a handler's Update each frame while both exist.
class ExpandableListDriver : public Component {
 public:
  explicit ExpandableListDriver(std::shared_ptr<std::function<void(float)>> tick) : tick_(std::move(tick)) {}
  void update(float dt) override {
    if (tick_ && *tick_) (*tick_)(dt);
  }

 private:
  std::shared_ptr<std::function<void(float)>> tick_;
};

template <class T>
class ExpandableListHandler {
 public:
  ExpandableListHandler(std::vector<T>& data, Template itemTemplate, GameObject& container, ScrollRect* scroll,
                        float expandAnimDuration)
      : data_(data), template_(std::move(itemTemplate)), container_(container), scroll_(scroll),
        expandAnimDuration_(expandAnimDuration),
        tick_(std::make_shared<std::function<void(float)>>([this](float dt) { Update(dt); })) {
    container.addComponent<ExpandableListDriver>(tick_);
  }
  ~ExpandableListHandler() { *tick_ = nullptr; }
  ExpandableListHandler(const ExpandableListHandler&) = delete;
  ExpandableListHandler& operator=(const ExpandableListHandler&) = delete;

  // Makes one item per entry (Initialize, then Setup). A second call refreshes instead.
  void Setup() {
    if (setUp_) return Refresh();
    setUp_ = true;
    Sync();
  }

  // Setup again with each entry; entries added or removed since make or drop items.
  void Refresh() {
    Sync();
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Setup(data_[i], items_[i]->expanded_);
    Layout();
  }

  void Expand(std::size_t index) { SetExpanded(index, true); }
  void Collapse(std::size_t index) { SetExpanded(index, false); }
  void Toggle(std::size_t index) {
    if (index < items_.size()) SetExpanded(index, !items_[index]->expanded_);
  }

  // Drops every item (Removed, then the object goes).
  void Clear() {
    for (auto* item : items_) {
      item->gameObject().guarded("ExpandableListItem.Removed", [&] { item->Removed(); });
      item->gameObject().destroy();
    }
    items_.clear();
    Layout();
  }

  // Advances the expand animations (call each frame, or let a driver component do it).
  void Update(float dt) {
    bool any = false;
    for (auto* item : items_) {
      if (item->animTime_ < 0) continue;
      any = true;
      item->animTime_ += dt;
      const float k = expandAnimDuration_ > 0 ? std::min(1.0f, item->animTime_ / expandAnimDuration_) : 1.0f;
      const float e = 1 - (1 - k) * (1 - k);
      item->height_ = item->fromHeight_ + (item->toHeight_ - item->fromHeight_) * e;
      if (k >= 1) item->animTime_ = -1;
    }
    if (any) Layout();
  }

  std::size_t size() const { return items_.size(); }
  ExpandableListItem<T>* item(std::size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
  float expandAnimDuration() const { return expandAnimDuration_; }
  float contentHeight() const { return contentHeight_; }

 private:
  void Sync() {
    while (items_.size() > data_.size()) {
      auto* item = items_.back();
      items_.pop_back();
      item->gameObject().guarded("ExpandableListItem.Removed", [&] { item->Removed(); });
      item->gameObject().destroy();
    }
    while (items_.size() < data_.size()) {
      GameObject& o = container_.scene().instantiate(template_, &container_);
      auto* item = o.getComponentInChildren<ExpandableListItem<T>>();
      if (!item) {
        o.destroy();
        break;
      }
      RectTransform* rt = o.getComponent<RectTransform>();
      if (!rt) rt = &o.addComponent<RectTransform>();
      if (item->collapsedHeight <= 0) item->collapsedHeight = rt->sizeDelta.y;
      item->height_ = item->collapsedHeight;
      item->animTime_ = -1;
      items_.push_back(item);
      T& entry = data_[items_.size() - 1];
      o.guarded("ExpandableListItem.Initialize", [&] { item->Initialize(entry); });
      o.guarded("ExpandableListItem.Setup", [&] { item->Setup(entry, false); });
    }
    Layout();
  }

  void SetExpanded(std::size_t index, bool on) {
    if (index >= items_.size()) return;
    auto* item = items_[index];
    if (item->expanded_ == on || (on && item->expandedHeight <= 0)) return;
    item->expanded_ = on;
    item->fromHeight_ = item->height_;
    item->toHeight_ = on ? item->expandedHeight : item->collapsedHeight;
    item->animTime_ = 0;
    if (on) item->Setup(data_[index], true);
    else item->Collapsed();
    if (expandAnimDuration_ <= 0) Update(0);
  }

  // Stacks the items from the container's top; the container takes their total height.
  void Layout() {
    float y = 0;
    for (auto* item : items_) {
      RectTransform* rt = item->gameObject().template getComponent<RectTransform>();
      if (!rt) continue;
      rt->anchorMin = {0, 1};
      rt->anchorMax = {1, 1};
      rt->pivot = {0.5f, 1};
      rt->sizeDelta = {rt->sizeDelta.x, item->height_};
      rt->setAnchoredPosition({rt->anchoredPosition().x, -y});
      y += item->height_;
    }
    contentHeight_ = y;
    if (RectTransform* crt = container_.getComponent<RectTransform>()) {
      crt->anchorMin = {0, 1};
      crt->anchorMax = {1, 1};
      crt->pivot = {0.5f, 1};
      crt->sizeDelta = {crt->sizeDelta.x, y};
    }
    (void)scroll_;
  }

  std::vector<T>& data_;
  Template template_;
  GameObject& container_;
  ScrollRect* scroll_;
  float expandAnimDuration_;
  std::shared_ptr<std::function<void(float)>> tick_;
  std::vector<ExpandableListItem<T>*> items_;
  float contentHeight_ = 0;
  bool setUp_ = false;
};

}  // namespace engine
