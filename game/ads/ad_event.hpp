#pragma once
// An event of the ad manager: listeners subscribe and stay registered while they hold the
// subscription they were given (drop it, or reset it, to stop listening).
//
//   klotski::AdSubscription sub = ads.OnRewardedLoadedEvent.subscribe([this] { refresh(); });
//   ads.OnRewardedLoadedEvent.invoke();      // the ad side raises it
//   sub.reset();                             // no longer called
//
// Main thread only. A listener may subscribe or drop subscriptions while the event runs; one
// added during a run is first called by the next run.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace klotski {

using AdSubscription = std::shared_ptr<void>;

template <class... Args>
class AdEvent {
 public:
  using Listener = std::function<void(Args...)>;

  [[nodiscard]] AdSubscription subscribe(Listener listener) {
    auto held = std::make_shared<Listener>(std::move(listener));
    listeners_.push_back(held);
    return held;
  }

  void invoke(Args... args) {
    std::vector<std::weak_ptr<Listener>> now = listeners_;
    for (const auto& w : now)
      if (auto l = w.lock(); l && *l) (*l)(args...);
    std::erase_if(listeners_, [](const std::weak_ptr<Listener>& w) { return w.expired(); });
  }

  // Listeners still subscribed.
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& w : listeners_) n += w.expired() ? 0 : 1;
    return n;
  }

 private:
  std::vector<std::weak_ptr<Listener>> listeners_;
};

}  // namespace klotski
