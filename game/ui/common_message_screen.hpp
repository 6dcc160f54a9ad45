#pragma once
// The message dialog: a title and a message, in information style (one confirm button that
// closes it) or confirmation style (a positive and a negative button, each closing it and then
// running its action once). The quit confirmation and UIController::ShowMessage use it.
#include <functional>
#include <string>

#include "engine/widgets/button.hpp"
#include "engine/widgets/ui_text.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

class CommonMessageScreen : public UiPanel {
 public:
  CommonMessageScreen() { screenName = "CommonMessageScreen"; }

  // Set in the scene.
  engine::UiText* txtTitle = nullptr;
  engine::UiText* txtMessage = nullptr;
  engine::GameObject* positiveButton = nullptr;
  engine::UiText* positiveText = nullptr;
  engine::GameObject* negativeButton = nullptr;
  engine::UiText* negativeText = nullptr;
  // Places the buttons for one (false) or two (true) of them; optional.
  std::function<void(bool twoButtons)> layoutButtons;

  std::function<void()> positiveAction;
  std::function<void()> negativeAction;

  // Information style: the confirm button reads "txtOK" and only closes the dialog.
  void ShowInformation(const std::string& title, const std::string& message);
  void ShowConfirmation(const std::string& title, const std::string& message, const std::string& positiveLabel,
                        std::function<void()> onPositive, const std::string& negativeLabel,
                        std::function<void()> onNegative);
  bool confirmationStyle() const { return confirmation_; }

  void OnPositiveButtonPressed();
  void OnNegativeButtonPressed();

 private:
  void press(engine::GameObject* button, std::function<void()>& action);
  bool confirmation_ = false;
};

}  // namespace klotski
