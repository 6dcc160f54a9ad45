/*
 * Runs a countdown on a timer it only points to: startCountDown swaps the confirm button for the
 * label, each timer interval rewrites the label, and completion swaps them back. bindTimer has to
 * run with counterTimer set, or neither notification reaches the widget.
 */
#include "game/compliance/count_down_widget.hpp"

#include "engine/core/game_object.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_text.hpp"

namespace klotski {

std::string CountDownWidget::label(std::int32_t seconds) { return std::to_string(seconds) + std::string(kLabelSuffix); }

void CountDownWidget::bindTimer() {
  // A call made while counterTimer is still null leaves bound_ clear, so binding can be tried
  // again later. The listeners capture this, so the widget must outlive the timer's notifications.
  if (bound_ || !counterTimer) return;
  bound_ = true;
  counterTimer->autoDestory = false;
  counterTimer->onIntervalEvent.AddListener([this] { CounterInterval(); });
  counterTimer->onCompleteEvent.AddListener([this] { CounterComplete(); });
}

void CountDownWidget::startCountDown(std::int32_t tryTimes) {
  if (!counterTimer) return;
  counterTimer->repeatCount = tryTimes * 60;
  if (confrimBtn) confrimBtn->gameObject().setActive(false);
  gameObject().setActive(true);
  counterTimer->reset();
  counterTimer->resume();
  // Shows the full count at once, 120 for a tryTimes of 2, instead of leaving the old text until
  // the first interval.
  if (counterTxt) counterTxt->text = label(counterTimer->repeatCount);
}

void CountDownWidget::CounterInterval() {
  if (counterTimer && counterTxt) counterTxt->text = label(counterTimer->repeatCount - counterTimer->currentCount);
}

void CountDownWidget::CounterComplete() {
  if (counterTimer) counterTimer->stop();
  gameObject().setActive(false);
  if (confrimBtn) {
    confrimBtn->gameObject().setActive(true);
    confrimBtn->setInteractable(true);
  }
}

bool CountDownWidget::counting() const {
  return counterTimer && counterTimer->enabled() && gameObject().activeSelf();
}

}  // namespace klotski
