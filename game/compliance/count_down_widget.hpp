#pragma once
// The per-second countdown of the real-name verification screen: while it runs the confirm
// button is hidden and the label reads the seconds left followed by " 秒后可认证"; at the end the
// label goes and the button comes back, interactable.
//
//   auto& w = widgetObject.addComponent<CountDownWidget>();
//   w.counterTimer = &widgetObject.addComponent<CountTimer>();   // autoDestory off: reused
//   w.counterTxt = &label;  w.confrimBtn = &confirm;
//   w.bindTimer();                      // the timer's interval and completion -> the widget
//   w.startCountDown(2);                // 120 s
//
// The widget's object is what shows and hides; the timer may sit on it (it ticks while shown).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "game/util/count_timer.hpp"

namespace engine {
class Button;
class UiText;
}  // namespace engine

namespace klotski {

class CountDownWidget : public engine::Component {
 public:
  static constexpr std::string_view kLabelSuffix = " 秒后可认证";

  CountTimer* counterTimer = nullptr;
  engine::UiText* counterTxt = nullptr;
  engine::Button* confrimBtn = nullptr;

  // Binds the timer's notifications to CounterInterval and CounterComplete (once), and turns
  // the timer's self-destruction off, since every countdown reuses it.
  void bindTimer();

  // A countdown of tryTimes × 60 seconds.
  void startCountDown(std::int32_t tryTimes);
  void CounterInterval();
  void CounterComplete();
  // A countdown is under way.
  bool counting() const;
  // The label's text for a number of seconds.
  static std::string label(std::int32_t seconds);

 private:
  bool bound_ = false;
};

}  // namespace klotski
