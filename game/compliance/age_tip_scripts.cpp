/*
 * Both scripts work through UIController::instance: a tap admitted by the input gate shows
 * ageTipsPanel, and the close operation hides it. Each does nothing while the controller or the
 * panel is missing.
 */
#include "game/compliance/age_tip_scripts.hpp"

#include "engine/core/game_object.hpp"
#include "engine/kit/popup_manager.hpp"
#include "engine/widgets/button.hpp"
#include "game/platform/android_util.hpp"
#include "game/ui/ui_controller.hpp"
#include "game/ui/ui_panel.hpp"

namespace klotski {

void AgeTipBtnScript::awake() {
  if (auto* b = gameObject().getComponent<engine::Button>()) {
    b->onClick.add([this] {
      if (admitButtonTap(scene(), &gameObject())) onTap();
    });
  }
  gameObject().setActive(AndroidUtil::iSAgeTip() == 1);
}

void AgeTipBtnScript::onTap() {
  if (UIController* ui = UIController::instance; ui && ui->ageTipsPanel) ui->ageTipsPanel->Show();
}

void AgeTipPanelScript::onClose() {
  // The IsShowing() test turns a second close into a no-op, for example when the panel is already
  // hidden.
  if (UIController* ui = UIController::instance; ui && ui->ageTipsPanel && ui->ageTipsPanel->IsShowing())
    ui->ageTipsPanel->Hide();
}

}  // namespace klotski
