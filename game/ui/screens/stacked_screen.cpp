/*
 * Pairs a push of the screen's name on showing with a pop on hiding, each before the base class
 * acts; an empty name skips both.
 */
#include "game/ui/screens/stacked_screen.hpp"

#include "game/ui/ui_controller.hpp"

namespace klotski {

void StackedScreen::Show(bool back, bool immediate) {
  if (!screenName.empty() && UIController::instance) UIController::instance->Push(screenName);
  engine::Screen::Show(back, immediate);
}

void StackedScreen::Hide(bool back, bool immediate) {
  if (!screenName.empty() && UIController::instance) UIController::instance->Pop(screenName);
  engine::Screen::Hide(back, immediate);
}

}  // namespace klotski
