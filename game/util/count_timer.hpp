#pragma once
// Components that tick with the fixed step and fire interval and completion notifications.
//
//   auto& t = obj.addComponent<CountTimer>();
//   t.repeatCount = 60;  t.autoDestory = false;
//   t.onIntervalCall = [](CountTimer& c) { ... };   // then the onIntervalEvent listeners
//   t.onCompleteEvent.AddListener([] { ... });
//   t.resume();                                     // a new timer starts disabled
//
// At each fixed step while enabled: currentTime += dt; nothing more before `delay` or while less
// than `interval` has passed since the last tick (compared with a slack of 0.1 ms for float sums). A tick sets lastTime = currentTime (lateness
// carries over) and counts. With repeatCount <= 0 it ticks for ever (the counters go back to 0
// before the count could overflow); otherwise the tick that reaches repeatCount completes
// instead: the timer disables itself, fires the completion notifications and, with autoDestory
// and still disabled, destroys itself.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.hpp"

namespace klotski {

// A notification with listeners added in code (the scene's bindings).
class TimerEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke() const {
    const auto listeners = listeners_;  // a listener may add or remove listeners
    for (const auto& l : listeners)
      if (l) l();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

// The tick shared by CountTimer and VormTimer; callbacks receive the concrete timer.
template <class Self>
class FixedStepTimer : public engine::Component {
 public:
  FixedStepTimer() { setEnabled(false); }

  float delay = 0;
  float interval = 1;
  std::int32_t repeatCount = 0;
  bool autoDestory = true;
  float currentTime = 0;
  std::int32_t currentCount = 0;
  float lastTime = 0;
  TimerEvent onIntervalEvent, onCompleteEvent;
  std::function<void(Self&)> onIntervalCall, onCompleteCall;

  void reset() {
    currentTime = 0;
    currentCount = 0;
    lastTime = 0;
  }
  void stop() { setEnabled(false); }
  void resume() { setEnabled(true); }

  // Sums of 0.02 s steps in float fall just short of whole seconds (50 steps make 0.99999994);
  // without this slack every tick would come one step late and the lateness would add up.
  static constexpr float kTimeSlack = 1e-4f;

  void fixedUpdate(float dt) override {
    currentTime += dt;
    if (currentTime + kTimeSlack < delay || currentTime - lastTime + kTimeSlack < interval) return;
    lastTime = currentTime;
    const std::int32_t before = currentCount;
    if (repeatCount <= 0) {
      if (before >= 2147483646) {  // the next count would overflow
        reset();
      } else {
        currentCount = before + 1;
      }
    } else {
      currentCount = before + 1;
      if (currentCount >= repeatCount) {
        setEnabled(false);
        if (onCompleteCall) onCompleteCall(self());
        onCompleteEvent.Invoke();
        if (autoDestory && !enabled()) destroy();
        return;
      }
    }
    if (onIntervalCall) onIntervalCall(self());
    onIntervalEvent.Invoke();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class CountTimer final : public FixedStepTimer<CountTimer> {};

}  // namespace klotski
