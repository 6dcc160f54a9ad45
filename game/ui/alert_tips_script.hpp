#pragma once
// The alert dialog: a message with an OK button, or with a yes and a no button and an action for
// each. A pressed button hides the dialog, then runs its action once and forgets it. Opened
// through UIController::ShowAlertTip / ShowAlertTipWithNo.
#include <functional>
#include <string>

#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class AlertTipsScript : public UiPanel {
 public:
  AlertTipsScript() { screenName = "AlertTips"; }

  // Set in the scene.
  engine::UiText* txtTips = nullptr;
  engine::GameObject* YesButton = nullptr;
  engine::GameObject* NoButton = nullptr;
  engine::UiText* YesButtonDesc = nullptr;
  engine::UiText* NoButtonDesc = nullptr;
  // Places the buttons for one (false) or two (true) of them; optional.
  std::function<void(bool twoButtons)> layoutButtons;

  std::function<void()> yesAction;
  std::function<void()> noAction;

  // A plain alert: the message, "txtOK" on the yes button, no No button, no actions.
  void showTips(const std::string& message);
  void showTipsWithNo(const std::string& tipMsg, const std::string& yesDesc, const std::string& NoDesc,
                      std::function<void()> yesHandle, std::function<void()> noHandle);
  void OnOkButtonPressed();
  void OnNoButtonPressed();
};

}  // namespace klotski
