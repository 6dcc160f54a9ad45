/*
 * Fills the alert dialog's labels and actions and handles its two buttons. Both show calls replace
 * both actions, so one left from an earlier alert cannot run. They only prepare the dialog; making
 * it visible is left to the caller.
 */
#include "game/ui/alert_tips_script.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/kit/localization.hpp"

namespace klotski {

void AlertTipsScript::showTips(const std::string& message) {
  if (txtTips) txtTips->text = message;
  if (YesButtonDesc) YesButtonDesc->text = engine::Localization::of(scene()).Get("txtOK");
  if (NoButton) NoButton->setActive(false);
  yesAction = nullptr;
  noAction = nullptr;
  if (layoutButtons) layoutButtons(false);
}

void AlertTipsScript::showTipsWithNo(const std::string& tipMsg, const std::string& yesDesc, const std::string& NoDesc,
                                     std::function<void()> yesHandle, std::function<void()> noHandle) {
  if (txtTips) txtTips->text = tipMsg;
  if (YesButtonDesc) YesButtonDesc->text = yesDesc;
  if (NoButtonDesc) NoButtonDesc->text = NoDesc;
  yesAction = std::move(yesHandle);
  noAction = std::move(noHandle);
  if (NoButton) NoButton->setActive(true);
  if (layoutButtons) layoutButtons(true);
}

void AlertTipsScript::OnOkButtonPressed() {
  // A refused tap returns before anything changes, so the actions stay ready for the next one.
  if (!admitTap(YesButton)) return;
  Hide();
  // The action is taken out and both members are cleared before it runs, so an action that sets up
  // another alert on this dialog keeps the new handlers.
  std::function<void()> action = std::move(yesAction);
  yesAction = nullptr;
  noAction = nullptr;
  if (action) action();
}

void AlertTipsScript::OnNoButtonPressed() {
  if (!admitTap(NoButton)) return;
  Hide();
  std::function<void()> action = std::move(noAction);
  yesAction = nullptr;
  noAction = nullptr;
  if (action) action();
}

}  // namespace klotski
