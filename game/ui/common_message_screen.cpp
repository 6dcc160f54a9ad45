/*
 * Sets up the message dialog in one of two styles and sends both buttons through press(). Each
 * show call sets the texts, actions and button layout before Show(), so the dialog never appears
 * with the previous message's actions. Widgets that are not set are skipped.
 */
#include "game/ui/common_message_screen.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/localization.hpp"

namespace klotski {

void CommonMessageScreen::ShowInformation(const std::string& title, const std::string& message) {
  confirmation_ = false;
  if (txtTitle) txtTitle->text = title;
  if (txtMessage) txtMessage->text = message;
  if (positiveText) positiveText->text = engine::Localization::of(scene()).Get("txtOK");
  // With no action stored, press() just closes the dialog.
  positiveAction = nullptr;
  negativeAction = nullptr;
  if (negativeButton) negativeButton->setActive(false);
  if (layoutButtons) layoutButtons(false);
  Show();
}

void CommonMessageScreen::ShowConfirmation(const std::string& title, const std::string& message,
                                           const std::string& positiveLabel, std::function<void()> onPositive,
                                           const std::string& negativeLabel, std::function<void()> onNegative) {
  confirmation_ = true;
  if (txtTitle) txtTitle->text = title;
  if (txtMessage) txtMessage->text = message;
  if (positiveText) positiveText->text = positiveLabel;
  if (negativeText) negativeText->text = negativeLabel;
  positiveAction = std::move(onPositive);
  negativeAction = std::move(onNegative);
  if (negativeButton) negativeButton->setActive(true);
  if (layoutButtons) layoutButtons(true);
  Show();
}

// The action parameter refers to one of the two members cleared below, so it must be moved out
// first or the callback would be lost. Clearing and hiding come before the call, so a callback may
// show the next message on this same dialog without having it wiped or hidden again.
void CommonMessageScreen::press(engine::GameObject* button, std::function<void()>& action) {
  if (!admitTap(button)) return;
  std::function<void()> run = std::move(action);
  positiveAction = nullptr;
  negativeAction = nullptr;
  Hide();
  if (run) run();
}

void CommonMessageScreen::OnPositiveButtonPressed() { press(positiveButton, positiveAction); }
void CommonMessageScreen::OnNegativeButtonPressed() { press(negativeButton, negativeAction); }

}  // namespace klotski
