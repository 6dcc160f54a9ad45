#pragma once
// A screen of the screen manager that keeps its name on the UI controller's screen stack while it
// is shown, so the back key acts for it ("HomeScreen" asks whether to quit; the others go back
// one screen through the actions the scene registers for their names).
#include <string>

#include "engine/kit/screen_manager.hpp"

namespace klotski {

class StackedScreen : public engine::Screen {
 public:
  std::string screenName;  // "" keeps the screen off the stack

  void Show(bool back, bool immediate) override;
  void Hide(bool back, bool immediate) override;
};

}  // namespace klotski
