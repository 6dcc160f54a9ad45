/*
 * Each script registers one click listener in awake, and the listener asks admitButtonTap before
 * it runs the subclass's onTap. The handlers then show or hide a panel or text view, hand over to
 * the host, or quit, and skip a target that is not there.
 */
#include "game/compliance/privacy_scripts.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/button.hpp"
#include "game/platform/android_util.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

void ButtonScript::awake() {
  if (auto* b = gameObject().getComponent<engine::Button>()) {
    b->onClick.add([this] {
      if (admitButtonTap(scene(), &gameObject())) onTap();
    });
  }
}

void ServiceAndPrivacyShowBtnScript::awake() {
  // This override replaces the base awake, so without this call the tap would never be bound.
  ButtonScript::awake();
  gameObject().setActive(AndroidUtil::iSShowPrivacyPolicy() == 1 || AndroidUtil::iSShowIndependentPrivacyPolicy() == 1);
}

void ServiceAndPrivacyShowBtnScript::onTap() {
  if (AndroidUtil::iSShowPrivacyPolicy() == 1) {
    if (UIController* ui = UIController::instance; ui && ui->privacyPanel) ui->privacyPanel->Show();
  } else if (AndroidUtil::iSShowIndependentPrivacyPolicy() == 1) {
    AndroidUtil::showIndependentPrivacy();
  }
}

void AgreeBtnScript::onTap() {
  if (UIController* ui = UIController::instance; ui && ui->privacyPanel && ui->privacyPanel->IsShowing())
    ui->privacyPanel->Hide();
  // Runs even when no panel was showing, so a call does not prove that one was closed.
  if (onAgreed) onAgreed();
}

void NotAgreeBtnScript::onTap() {
  if (quitApplication) quitApplication();
  else if (auto* device = scene().system<engine::Device>()) device->requestQuit();
}

void PrivatepolicylBtnScript::onTap() {
  if (scrollViewPrivatepolicy) scrollViewPrivatepolicy->setActive(true);
}

void ServiceprotoclBtnScript::onTap() {
  if (scrollViewServiceprotocol) scrollViewServiceprotocol->setActive(true);
}

void BtnCloseScript::onTap() {
  // Hides the direct parent only, so the button must sit immediately under the view it closes.
  if (engine::GameObject* view = gameObject().parent()) view->setActive(false);
}

}  // namespace klotski
